#include "rastergroupwriter.h"

#include "graypower.h"
#include "movetime.h"

#include <cmath>

RasterGroupWriter::RasterGroupWriter(GcodeStream &out, const RasterLines &lines,
                                     const RasterSettings &settings, PowerStyle style, int width,
                                     float &estimate, QImage *preview)
    : out(out), lines(lines), settings(settings), estimate(estimate), preview(preview)
{
    FormatColumns(width);
    FormatPowers(style);

    char number[GcodeNumbers::NumberTextMax];
    feedLine = lines.feedG1.Filled({number, GcodeNumbers::FormatInteger(settings.feedSpeed, number)});
    travelLine = lines.feedG0.Filled({number, GcodeNumbers::FormatInteger(settings.travelSpeed, number)});

    const FrameCorners frame = Frame(settings, width, 0);
    currentX = float(frame.x0);
    currentY = float(frame.y0);
}

FrameCorners RasterGroupWriter::Frame(const RasterSettings &settings, int width, int height)
{
    const double x0 = settings.origin.x();
    const double y0 = settings.areaHeight - settings.origin.y();
    return {x0, x0 + width * settings.scale, y0,
            settings.areaHeight - settings.origin.y() - height * settings.scale};
}

void RasterGroupWriter::FormatColumns(int width)
{
    columnStart.reserve(size_t(width) + 1);
    columnText.reserve(size_t(width) * 8);
    char number[GcodeNumbers::NumberTextMax];
    for (int c = 0; c < width; ++c) {
        columnStart.push_back(int(columnText.size()));
        const double x = settings.origin.x() + c * settings.scale;
        const int size = GcodeNumbers::FormatSignificant6(x, number);
        columnText.insert(columnText.end(), number, number + size);
    }
    columnStart.push_back(int(columnText.size()));
}

void RasterGroupWriter::FormatPowers(PowerStyle style)
{
    char number[GcodeNumbers::NumberTextMax];
    if (style == PowerStyle::Constant) {
        const int size = GcodeNumbers::FormatSignificant6(double(settings.power), number);
        powerLines.fill(lines.power.Filled({number, size}));
        return;
    }
    for (int gray = 0; gray < 255; ++gray) {
        int size = 0;
        if (style == PowerStyle::LinearGray) {
            size = GcodeNumbers::FormatSignificant6(double(LinearPower(gray, settings.power)), number);
        } else {
            const float s = CalibratedPower(gray, settings.power);
            size = GcodeNumbers::FormatFixed3(double(s), number);
            previewValues[size_t(gray)] = uchar(std::trunc(255.0f - s));
        }
        powerLines[size_t(gray)] = lines.power.Filled({number, size});
    }
}

void RasterGroupWriter::BeginRow(int row, bool leftToRight)
{
    this->row = row;
    this->leftToRight = leftToRight;
    const double y = settings.areaHeight - row * settings.scale - settings.origin.y();
    rowTextSize = GcodeNumbers::FormatSignificant6(y, rowText);
    rowY = float(y);
    previewRow = preview ? preview->scanLine(row) : nullptr;
}

TextPiece RasterGroupWriter::ZText()
{
    const float shown = z * 0.0625f;
    if (shown != zShown) {
        zShown = shown;
        zTextSize = GcodeNumbers::FormatFixed3(double(shown), zText);
    }
    return {zText, zTextSize};
}

void RasterGroupWriter::Charge(int column, int speed)
{
    const float x = float(settings.origin.x() + column * settings.scale);
    estimate += MoveTime(currentX, currentY, x, rowY, float(speed));
    currentX = x;
    currentY = rowY;
    z = float(double(z) + 0.001);
}

void RasterGroupWriter::Group(RasterGroup group, int column, int gray)
{
    const TextPiece x{columnText.data() + columnStart[size_t(column)],
                      columnStart[size_t(column) + 1] - columnStart[size_t(column)]};
    const TextPiece y{rowText, rowTextSize};
    const TextPiece z = ZText();
    const QByteArray &powerLine = powerLines[size_t(gray)];
    auto setPreview = [&] {
        if (previewRow)
            previewRow[column] = previewValues[size_t(gray)];
    };

    switch (group) {
    case RasterGroup::SwitchOn:
        lines.moveG0.Write(out, x, y, z);
        out.Append(powerLine);
        out.Append(feedLine);
        lines.moveG1Wide.Write(out, x, y, z);
        Charge(column, settings.feedSpeed);
        break;
    case RasterGroup::GraySwitchOn:
        lines.moveG0.Write(out, x, y, z);
        out.Append(powerLine);
        setPreview();
        out.Append(feedLine);
        (leftToRight ? lines.moveG1Spaced : lines.moveG1Wide).Write(out, x, y, z);
        Charge(column, settings.feedSpeed);
        break;
    case RasterGroup::PowerChange: {
        const LineTemplate &move = leftToRight ? lines.moveG1Wide : lines.moveG1;
        move.Write(out, x, y, z);
        out.Append(powerLine);
        setPreview();
        move.Write(out, x, y, z);
        Charge(column, settings.feedSpeed);
        break;
    }
    case RasterGroup::SwitchOff:
    case RasterGroup::Edge:
    case RasterGroup::GrayEdge: {
        lines.moveG1.Write(out, x, y, z);
        out.Append(lines.laserOff);
        out.Append(travelLine);
        const LineTemplate *travel = &lines.moveG0;
        if (group == RasterGroup::Edge && leftToRight)
            travel = &lines.moveG0Wide;
        else if (group == RasterGroup::GrayEdge)
            travel = &lines.moveG0Spaced;
        travel->Write(out, x, y, z);
        Charge(column, settings.travelSpeed);
        break;
    }
    }
}

void RasterGroupWriter::ContinueRun(int column)
{
    if (!previewRow)
        return;
    const int before = leftToRight ? column - 1 : column + 1;
    previewRow[column] = previewRow[before];
}
