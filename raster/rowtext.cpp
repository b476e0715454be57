#include "raster/rowtext.h"

#include "gcode/linereader.h"
#include "raster/graypower.h"

#include <algorithm>
#include <cmath>

RowTexts::RowTexts(const RasterLines &lines, const RasterSettings &settings, PowerStyle style,
                   const RowPlaces &places)
{
    BuildShapes(lines, settings);
    FormatColumns(places);
    FormatPowers(lines, settings, style);
}

void RowTexts::BuildShapes(const RasterLines &lines, const RasterSettings &settings)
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
    shapes[LeadShape] = lines.moveG0;
}

void RowTexts::FormatColumns(const RowPlaces &places)
{
    const int count = places.Count();
    columnStart.reserve(size_t(count) + 1);
    columnText.reserve(size_t(count) * 8 + BoundText::ValueBlock);
    char number[GcodeNumbers::kMaxNumberChars];
    for (int c = 0; c < count; ++c) {
        columnStart.push_back(int(columnText.size()));
        const double x = places.X(c);
        const int size = int(GcodeNumbers::FormatSignificant6HalfAway(number, x) - number);
        columnValue.push_back(Gcode::NumberValue(number, size_t(size)));
        columnText.insert(columnText.end(), number, number + size);
        columnTextMax = std::max(columnTextMax, size);
    }
    columnStart.push_back(int(columnText.size()));
    columnText.resize(columnText.size() + BoundText::ValueBlock);
}

void RowTexts::FormatPowers(const RasterLines &lines, const RasterSettings &settings, PowerStyle style)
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

char *RowBatch::TextRoom(std::size_t bytes)
{
    if (textCapacity - textSize < bytes) {
        const std::size_t capacity = std::max(textSize + bytes, textCapacity + textCapacity / 2);
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (textSize > 0)
            std::memcpy(larger.get(), text.get(), textSize);
        text = std::move(larger);
        textCapacity = capacity;
    }
    return text.get() + textSize;
}

float AdvanceZ(float z, std::size_t groups)
{
    for (std::size_t i = 0; i < groups; ++i)
        z = NextZ(z);
    return z;
}

bool RowZText::Update(float z)
{
    const double shown = double(z * 0.0625f);
    const auto rounded = std::int64_t(shown * 1000.0 + 0.5);  // z is never negative
    if (rounded == thousandths)
        return false;
    thousandths = rounded;
    size = int(GcodeNumbers::FormatFixed3HalfAway(text, shown) - text);
    return true;
}

namespace {

// The batch's text as a stream for BoundText::Write.
struct BatchText {
    char *Begin(std::size_t maxBytes) { return batch.TextRoom(maxBytes); }
    void Commit(const char *end) { batch.textSize = std::size_t(end - batch.Text()); }
    RowBatch &batch;
};

}  // namespace

void RowFormatter::Format(RowBatch &batch)
{
    // Room for more than the longest group, two to four lines of at most
    // about 30 bytes: the buffer never grows (a grown one would leave its
    // old block behind in this thread's heap), and room never written takes
    // no memory.
    constexpr std::size_t kBytesPerGroup = 160;
    batch.TextRoom(batch.groups.size() * kBytesPerGroup);
    BatchText out{batch};
    int first = 0;
    for (const RowBatch::Row &row : batch.rows) {
        ++rowStamp;
        float counter = row.z;
        for (int i = first; i < row.groupEnd; ++i) {
            const RowBatch::Group &group = batch.groups[size_t(i)];
            z.Update(counter);
            if (boundRow[group.shape] != rowStamp || boundZ[group.shape] != z.thousandths)
                BindShape(group.shape, row);
            const int x = texts.columnStart[size_t(group.column)];
            const int power = texts.powerStart[group.gray];
            bound[group.shape].Write(out, {texts.columnText.data() + x, texts.columnStart[size_t(group.column) + 1] - x},
                                     {texts.powerText.data() + power, texts.powerStart[size_t(group.gray) + 1] - power});
            counter = NextZ(counter);
        }
        first = row.groupEnd;
    }
}

// A shape already bound in this row takes a new Z text of the same size in
// place; otherwise it is bound anew with the row's Y and the current Z.
void RowFormatter::BindShape(RowShape shape, const RowBatch::Row &row)
{
    if (boundRow[shape] != rowStamp || !bound[shape].Rebind(3, {z.text, z.size})) {
        // The black/white power line is the same everywhere: bound in too.
        const TextPiece line = texts.constantPower ? TextPiece{texts.powerText.data(), texts.powerStart[1]} : TextPiece{};
        const TextTemplate::Values values = {{}, {}, {row.yText, row.yTextSize}, {z.text, z.size}, line};
        bound[shape].Bind(texts.shapes[shape], values, texts.columnTextMax, texts.powerTextMax);
        boundRow[shape] = rowStamp;
    }
    boundZ[shape] = z.thousandths;
}

void RowTimer::Time(const RowBatch &batch)
{
    int first = 0;
    if (!clock)
        return;
    for (const RowBatch::Row &row : batch.rows) {
        TellClock(batch, first, row);
        first = row.groupEnd;
    }
}

// The lines of a group as the machine runs them: every group but a switch-on
// is reached by a burn, a switch-on by a travel; the laser commands on their
// own lines make the machine stop where they change it. The group's last move
// goes to the point its first one reached: it moves nothing and changes
// nothing, so the clock is not told of it; only without a feed, where the
// firmware refuses the burn, the travel after it does move.
void RowTimer::TellClock(const RowBatch &batch, int first, const RowBatch::Row &row)
{
    float counter = row.z;
    for (int i = first; i < row.groupEnd; ++i) {
        const RowBatch::Group &group = batch.groups[size_t(i)];
        if (z.Update(counter))
            zValue = Gcode::NumberValue(z.text, size_t(z.size));
        const Gcode::Point3 at{texts.columnValue[size_t(group.column)], row.yValue, zValue};
        switch (group.shape) {
        case SwitchOnShape:
        case GraySwitchOnLeftToRight:
            clock->Rapid(at);
            clock->LaserOn(texts.powerValues[group.gray]);
            if (texts.feedValue > 0)  // "G1 F0" is refused: the feed before it holds
                clock->Feed(texts.feedValue);
            break;
        case PowerChangeLeftToRight:
        case PowerChangeRightToLeft:
            clock->Linear(at);
            clock->LaserOn(texts.powerValues[group.gray]);
            break;
        case LeadShape:
            clock->Rapid(at);
            break;
        case SwitchOffShape:
        case EdgeLeftToRight:
        case GrayEdgeShape:
        case RowShapeCount:
            clock->Linear(at);
            clock->LaserOff();
            clock->Feed(texts.travelValue);
            if (!(texts.feedValue > 0))
                clock->Rapid(at);
            break;
        }
        counter = NextZ(counter);
    }
}
