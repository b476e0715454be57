#include "raster/rastergroupwriter.h"

#include "gcode/linetimer.h"
#include "raster/graypower.h"

#include <algorithm>
#include <cmath>

RasterGroupWriter::RasterGroupWriter(Gcode::Writer &out, const RasterLines &lines,
                                     const RasterSettings &settings, PowerStyle style, int width,
                                     Gcode::MoveEstimator &estimate, QImage *preview)
    : out(out), lines(lines), settings(settings), estimate(estimate), preview(preview)
{
    // A row has at most one group per pixel and one more at its end.
    rowGroups.resize(size_t(width) + 2);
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
    char number[GcodeNumbers::kMaxNumberChars];
    int size = int(GcodeNumbers::FormatInteger(number, settings.feedSpeed) - number);
    const QByteArray feedLine = lines.feedG1.Filled({number, size});
    feedValue = Gcode::NumberValue(number, size_t(size));
    size = int(GcodeNumbers::FormatInteger(number, settings.travelSpeed) - number);
    const QByteArray travelLine = lines.feedG0.Filled({number, size});
    travelValue = Gcode::NumberValue(number, size_t(size));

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
    char number[GcodeNumbers::kMaxNumberChars];
    for (int c = 0; c < width; ++c) {
        columnStart.push_back(int(columnText.size()));
        const double x = settings.origin.x() + c * settings.scale;
        columnX.push_back(float(x));
        const int size = int(GcodeNumbers::FormatSignificant6HalfAway(number, x) - number);
        columnValue.push_back(Gcode::NumberValue(number, size_t(size)));
        columnText.insert(columnText.end(), number, number + size);
        columnTextMax = std::max(columnTextMax, size);
    }
    columnStart.push_back(int(columnText.size()));
    columnText.resize(columnText.size() + BoundText::ValueBlock);
}

void RasterGroupWriter::FormatPowers(PowerStyle style)
{
    char number[GcodeNumbers::kMaxNumberChars];
    for (int gray = 0; gray < 256; ++gray) {
        int size = 0;
        if (style == PowerStyle::Constant) {
            size = int(GcodeNumbers::FormatSignificant6HalfAway(number, double(settings.power)) - number);
        } else if (style == PowerStyle::LinearGray) {
            size = int(GcodeNumbers::FormatSignificant6HalfAway(number, double(Raster::LinearPower(gray, settings.power))) - number);
        } else {
            const float s = Raster::CalibratedPower(gray, settings.power);
            size = int(GcodeNumbers::FormatFixed3HalfAway(number, double(s)) - number);
            previewValues[size_t(gray)] = uchar(std::trunc(255.0f - s));
        }
        powerValues[size_t(gray)] = Gcode::NumberValue(number, size_t(size));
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
    if (rowProgress)
        rowProgress(row, scanRows);
    this->leftToRight = leftToRight;
    rowShapes = leftToRight ? leftToRightShapes : rightToLeftShapes;
    const double y = settings.areaHeight - row * settings.scale - settings.origin.y();
    rowTextSize = int(GcodeNumbers::FormatSignificant6HalfAway(rowText, y) - rowText);
    rowValue = Gcode::NumberValue(rowText, size_t(rowTextSize));
    rowY = float(y);
    previewRow = preview ? preview->scanLine(row) : nullptr;
    ++rowStamp;
}

void RasterGroupWriter::Group(RasterGroup group, int column, int gray)
{
    const bool burns = group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn
        || group == RasterGroup::PowerChange;
    if (burns && previewRow)
        previewRow[column] = previewValues[size_t(gray)];
    // Filled in place: a whole RowGroup stored at once and read back would wait
    // for its parts to reach memory.
    if (rowGroupCount == rowGroups.size())  // only for a picture wider than announced
        rowGroups.resize(2 * rowGroups.size() + 2);
    RowGroup &kept = rowGroups[rowGroupCount++];
    kept.column = column;
    kept.gray = uchar(gray);
    kept.shape = rowShapes[int(group)];
    kept.travelsTo = group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn;
}

void RasterGroupWriter::ContinueRun(int column)
{
    if (!previewRow)
        return;
    const int before = leftToRight ? column - 1 : column + 1;
    previewRow[column] = previewRow[before];
}

void RasterGroupWriter::Upcoming(const uchar *data, qsizetype bytes)
{
    upcoming = data;
    upcomingEnd = data + bytes;
}

void RasterGroupWriter::EndRow()
{
    if (rowGroupCount == 0)
        return;
    ChargeRow();
    WriteRow();
    rowGroupCount = 0;
}

// The moves to the row's groups, summed in their order.
void RasterGroupWriter::ChargeRow()
{
    const size_t count = rowGroupCount;
    moveX.resize(count);
    moveY.assign(count, rowY);
    moveFeed.resize(count);
    const float feed = float(settings.feedSpeed), travel = float(settings.travelSpeed);
    for (size_t i = 0; i < count; ++i) {
        const RowGroup &group = rowGroups[i];
        moveX[i] = columnX[size_t(group.column)];
        // A switch-on group is reached by its G0, every other by the burn.
        moveFeed[i] = group.travelsTo ? travel : feed;
    }
    estimate.AddMoves(currentX, currentY, moveX.data(), moveY.data(), moveFeed.data(), int(count));
    currentX = moveX[count - 1];
    currentY = rowY;
}

void RasterGroupWriter::WriteRow()
{
    for (size_t i = 0; i < rowGroupCount; ++i) {
        const RowGroup &group = rowGroups[i];
        // The Z text is z * 0.0625 with three decimals. It changes only every
        // several groups: a single-precision value times 1000 is exact in
        // double, so the rounded thousandths tell whether it needs formatting.
        const double shownZ = double(z * 0.0625f);
        const auto thousandths = std::int64_t(shownZ * 1000.0 + 0.5);  // z is never negative
        if (thousandths != zThousandths)
            FormatZ(shownZ, thousandths);
        if (boundRow[group.shape] != rowStamp || boundZ[group.shape] != zThousandths)
            BindShape(group.shape);
        const int x = columnStart[size_t(group.column)];
        const int power = powerStart[group.gray];
        bound[group.shape].Write(out, {columnText.data() + x, columnStart[size_t(group.column) + 1] - x},
                                 {powerText.data() + power, powerStart[size_t(group.gray) + 1] - power});
        if (clock)
            TimeGroup(*clock, group.shape, {columnValue[size_t(group.column)], rowValue, zValue}, group.gray);
        z = float(double(z) + 0.001);
        // Spread over the row's groups, the fetches wait on nothing.
        if (upcoming < upcomingEnd) {
            __builtin_prefetch(upcoming);
            upcoming += 64;
        }
    }
}

// The lines of a group as the machine runs them: every group but a switch-on
// is reached by a burn, a switch-on by a travel; the laser commands on their
// own lines make the machine stop where they change it. The group's last move
// goes to the point its first one reached: it moves nothing and changes
// nothing, so the clock is not told of it.
void RasterGroupWriter::TimeGroup(Gcode::JobClock &clock, Shape shape, const Gcode::Point3 &at, int gray) const
{
    switch (shape) {
    case SwitchOnShape:
    case GraySwitchOnLeftToRight:
        clock.Rapid(at);
        clock.LaserOn(powerValues[size_t(gray)]);
        clock.Feed(feedValue);
        break;
    case PowerChangeLeftToRight:
    case PowerChangeRightToLeft:
        clock.Linear(at);
        clock.LaserOn(powerValues[size_t(gray)]);
        break;
    case SwitchOffShape:
    case EdgeLeftToRight:
    case GrayEdgeShape:
    case ShapeCount:
        clock.Linear(at);
        clock.LaserOff();
        clock.Feed(travelValue);
        break;
    }
}

void RasterGroupWriter::FormatZ(double shown, std::int64_t thousandths)
{
    zThousandths = thousandths;
    zTextSize = int(GcodeNumbers::FormatFixed3HalfAway(zText, shown) - zText);
    zValue = Gcode::NumberValue(zText, size_t(zTextSize));
}

// A shape already bound in this row takes a new Z text of the same size in
// place; otherwise it is bound anew with the row's Y and the current Z.
void RasterGroupWriter::BindShape(Shape shape)
{
    if (boundRow[shape] != rowStamp || !bound[shape].Rebind(3, {zText, zTextSize})) {
        // The black/white power line is the same everywhere: bound in too.
        const TextPiece line = constantPower ? TextPiece{powerText.data(), powerStart[1]} : TextPiece{};
        const TextTemplate::Values values = {{}, {}, {rowText, rowTextSize}, {zText, zTextSize}, line};
        bound[shape].Bind(shapes[shape], values, columnTextMax, powerTextMax);
        boundRow[shape] = rowStamp;
    }
    boundZ[shape] = zThousandths;
}

void RasterGroupWriter::WriteBlackWhite(const QImage &rgb32, int step)
{
    scanRows = rgb32.height();
    Raster::ScanBlackWhite(rgb32, step, *this);
}

void RasterGroupWriter::WriteGray(const QImage &source, int step)
{
    scanRows = source.height();
    Raster::ScanGray(source, step, *this);
}
