#include "rastergroupwriter.h"

#include "graypower.h"

#include <algorithm>
#include <cmath>

RasterGroupWriter::RasterGroupWriter(GcodeStream &out, const RasterLines &lines,
                                     const RasterSettings &settings, PowerStyle style, int width,
                                     float &estimate, QImage *preview)
    : out(out), lines(lines), settings(settings), estimate(estimate), preview(preview),
      feedTimer(float(settings.feedSpeed)), travelTimer(float(settings.travelSpeed))
{
    BuildShapes();
    FormatColumns(width);
    FormatPowers(style);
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

void RasterGroupWriter::BuildShapes()
{
    char number[GcodeNumbers::NumberTextMax];
    const QByteArray feedLine =
        lines.feedG1.Filled({number, GcodeNumbers::FormatInteger(settings.feedSpeed, number)});
    const QByteArray travelLine =
        lines.feedG0.Filled({number, GcodeNumbers::FormatInteger(settings.travelSpeed, number)});

    auto switchOn = [&](const TextTemplate &burn) {
        TextTemplate shape = lines.moveG0;
        shape.AppendSlot(4);
        shape.AppendText(feedLine);
        shape.Append(burn);
        return shape;
    };
    auto powerChange = [&](const TextTemplate &move) {
        TextTemplate shape = move;
        shape.AppendSlot(4);
        shape.Append(move);
        return shape;
    };
    auto switchOff = [&](const TextTemplate &travel) {
        TextTemplate shape = lines.moveG1;
        shape.AppendText(lines.laserOff);
        shape.AppendText(travelLine);
        shape.Append(travel);
        return shape;
    };
    shapes[SwitchOnShape] = switchOn(lines.moveG1Wide);
    shapes[GraySwitchOnLeftToRight] = switchOn(lines.moveG1Spaced);
    shapes[PowerChangeLeftToRight] = powerChange(lines.moveG1Wide);
    shapes[PowerChangeRightToLeft] = powerChange(lines.moveG1);
    shapes[SwitchOffShape] = switchOff(lines.moveG0);
    shapes[EdgeLeftToRight] = switchOff(lines.moveG0Wide);
    shapes[GrayEdgeShape] = switchOff(lines.moveG0Spaced);
}

void RasterGroupWriter::FormatColumns(int width)
{
    columnStart.reserve(size_t(width) + 1);
    columnX.reserve(size_t(width));
    columnText.reserve(size_t(width) * 8 + BoundText::ValueBlock);
    char number[GcodeNumbers::NumberTextMax];
    for (int c = 0; c < width; ++c) {
        columnStart.push_back(int(columnText.size()));
        const double x = settings.origin.x() + c * settings.scale;
        columnX.push_back(float(x));
        const int size = GcodeNumbers::FormatSignificant6(x, number);
        columnText.insert(columnText.end(), number, number + size);
        columnTextMax = std::max(columnTextMax, size);
    }
    columnStart.push_back(int(columnText.size()));
    columnText.resize(columnText.size() + BoundText::ValueBlock);
}

void RasterGroupWriter::FormatPowers(PowerStyle style)
{
    char number[GcodeNumbers::NumberTextMax];
    for (int gray = 0; gray < 256; ++gray) {
        int size = 0;
        if (style == PowerStyle::Constant) {
            size = GcodeNumbers::FormatSignificant6(double(settings.power), number);
        } else if (style == PowerStyle::LinearGray) {
            size = GcodeNumbers::FormatSignificant6(double(LinearPower(gray, settings.power)), number);
        } else {
            const float s = CalibratedPower(gray, settings.power);
            size = GcodeNumbers::FormatFixed3(double(s), number);
            previewValues[size_t(gray)] = uchar(std::trunc(255.0f - s));
        }
        const QByteArray line = lines.power.Filled({number, size});
        powerStart[size_t(gray)] = int(powerText.size());
        powerText.insert(powerText.end(), line.constData(), line.constData() + line.size());
        powerTextMax = std::max(powerTextMax, int(line.size()));
    }
    constantPower = style == PowerStyle::Constant;
    powerStart[256] = int(powerText.size());
    powerText.resize(powerText.size() + BoundText::ValueBlock);
}

void RasterGroupWriter::BeginRow(int row, bool leftToRight)
{
    // The shape of each RasterGroup, in the order of the enumeration.
    static constexpr Shape leftToRightShapes[] = {SwitchOnShape,           SwitchOffShape,
                                                  EdgeLeftToRight,         GraySwitchOnLeftToRight,
                                                  PowerChangeLeftToRight,  GrayEdgeShape};
    static constexpr Shape rightToLeftShapes[] = {SwitchOnShape,           SwitchOffShape,
                                                  SwitchOffShape,          SwitchOnShape,
                                                  PowerChangeRightToLeft,  GrayEdgeShape};
    this->leftToRight = leftToRight;
    rowShapes = leftToRight ? leftToRightShapes : rightToLeftShapes;
    const double y = settings.areaHeight - row * settings.scale - settings.origin.y();
    rowTextSize = GcodeNumbers::FormatSignificant6(y, rowText);
    rowY = float(y);
    previewRow = preview ? preview->scanLine(row) : nullptr;
    ++stamp;
}

// The Z text is z * 0.0625 with three decimals. It changes only every several
// groups: a single-precision value times 1000 is exact in double, so the
// rounded thousandths tell whether the text needs formatting again.
void RasterGroupWriter::UpdateZ()
{
    const double shown = double(z * 0.0625f);
    const auto thousandths = std::int64_t(shown * 1000.0 + 0.5);  // z is never negative
    if (thousandths == zThousandths)
        return;
    zThousandths = thousandths;
    zTextSize = GcodeNumbers::FormatFixed3(shown, zText);
    // Group texts of this row take the new Z in place; the others are bound anew.
    for (int shape = 0; shape < ShapeCount; ++shape)
        if (boundStamp[shape] == stamp && !bound[shape].Rebind(3, {zText, zTextSize}))
            boundStamp[shape] = 0;
}

void RasterGroupWriter::Charge(int column, MoveTimer &timer)
{
    const float x = columnX[size_t(column)];
    estimate += timer.Seconds(currentX, currentY, x, rowY);
    currentX = x;
    currentY = rowY;
    z = float(double(z) + 0.001);
}

void RasterGroupWriter::Group(RasterGroup group, int column, int gray)
{
    UpdateZ();
    const Shape shape = rowShapes[int(group)];
    if (boundStamp[shape] != stamp) {
        // The black/white power line is the same everywhere: bound in too.
        const TextPiece line = constantPower ? TextPiece{powerText.data(), powerStart[1]} : TextPiece{};
        const TextTemplate::Values values = {{}, {}, {rowText, rowTextSize}, {zText, zTextSize}, line};
        bound[shape].Bind(shapes[shape], values, columnTextMax, powerTextMax);
        boundStamp[shape] = stamp;
    }
    const int x = columnStart[size_t(column)];
    const int power = powerStart[size_t(gray)];
    bound[shape].Write(out, {columnText.data() + x, columnStart[size_t(column) + 1] - x},
                       {powerText.data() + power, powerStart[size_t(gray) + 1] - power});

    const bool burns = group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn
        || group == RasterGroup::PowerChange;
    if (burns && previewRow)
        previewRow[column] = previewValues[size_t(gray)];
    Charge(column, burns ? feedTimer : travelTimer);
}

void RasterGroupWriter::WriteBlackWhite(const QImage &rgb32, int step)
{
    ScanBlackWhite(rgb32, step, *this);
}

void RasterGroupWriter::WriteGray(const QImage &source, int step)
{
    ScanGray(source, step, *this);
}

void RasterGroupWriter::ContinueRun(int column)
{
    if (!previewRow)
        return;
    const int before = leftToRight ? column - 1 : column + 1;
    previewRow[column] = previewRow[before];
}
