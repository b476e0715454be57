#pragma once
// The lines of a raster export's scanned rows, made batch by batch.
//
// What repeats is formatted once per export (RowTexts): X of every column, the
// power line of every gray value, and the text of each kind of group. A batch
// (RowBatch) holds whole rows: their groups, their Y text and the Z counter at
// their first group. The counter advances by 0.001 per group in single
// precision, so a batch is written and timed on its own, from that start,
// exactly as one pass over all rows would: RowFormatter makes its text,
// RowTimer tells the job clock of its moves.
//
// Coordinates in mm as their texts read; the Z text is the counter times
// 0.0625 with three decimals. RowTexts is read-only once built and may be
// shared by threads; a RowFormatter or a RowTimer belongs to one thread at a
// time, and a RowTimer takes the batches in file order.

#include "gcode/jobclock.h"
#include "common/numbers.h"
#include "raster/gcodelines.h"
#include "raster/rowplaces.h"

#include <QByteArray>
#include <QPointF>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// How the laser power of a group is chosen.
enum class PowerStyle {
    Constant,    // black/white: `power` on every burn
    LinearGray,  // (255 - g) * power / 255, six significant digits
    Calibrated,  // the calibration curve, three decimals, with a power preview
};

// What a writer needs of one export: placement, feeds and power.
struct RasterSettings {
    QPointF origin;         // mm, the picture's top-left corner on the work area
    double scale = 0;       // mm from pixel edge to pixel edge of the scanned picture
    int areaHeight = 200;   // mm
    double areaWidth = 170; // mm: overscan and scan offset keep within it
    int travelSpeed = 0;    // mm/min
    int feedSpeed = 0;      // mm/min
    float power = 0;        // S of a fully dark pixel
    double scanOffset = 0;  // mm added to X in right-to-left rows
    double overscan = 0;    // mm before and after each burnt stretch
    int bandRows = 0;                 // the scan offset by bands of rows (raster/rowplaces.h)
    std::vector<double> bandOffsets;

    RowPlaces::Rule Places(int width) const
    {
        return {origin.x(), scale, width, scanOffset, overscan, areaWidth, bandRows, bandOffsets};
    }
};

// The texts a group can have; slot 1 is X, 2 is Y, 3 is Z, 4 the power line.
enum RowShape : uchar {
    SwitchOnShape,           // also the gray switch-on of right-to-left rows
    GraySwitchOnLeftToRight,
    PowerChangeLeftToRight,
    PowerChangeRightToLeft,
    SwitchOffShape,          // also the edge of right-to-left rows
    EdgeLeftToRight,
    GrayEdgeShape,
    LeadShape,               // overscan: a laser-off travel
    RowShapeCount
};

struct RowTexts {
    RowTexts(const RasterLines &lines, const RasterSettings &settings, PowerStyle style, const RowPlaces &places);

    std::array<TextTemplate, RowShapeCount> shapes;
    double feedValue = 0, travelValue = 0;  // of the F texts
    // X of every place (raster/rowplaces.h) and the power line of every gray
    // value, each piece followed by BoundText::ValueBlock readable bytes.
    std::vector<char> columnText;
    std::vector<int> columnStart;      // places + 1 offsets into columnText
    std::vector<double> columnValue;   // X of every place as its text reads
    std::vector<char> powerText;
    std::array<int, 257> powerStart{};
    std::array<double, 256> powerValues{};  // S of every power line as its text reads
    int columnTextMax = 0, powerTextMax = 0;
    bool constantPower = false;  // black/white: one power line for all

private:
    void BuildShapes(const RasterLines &lines, const RasterSettings &settings);
    void FormatColumns(const RowPlaces &places);
    void FormatPowers(const RasterLines &lines, const RasterSettings &settings, PowerStyle style);
};

struct RowBatch {
    struct Group {
        int column;  // the place of its moves (raster/rowplaces.h)
        uchar gray;
        RowShape shape;
    };
    struct Row {
        int groupEnd;  // one past the row's last group in `groups`
        float z;       // the Z counter at the row's first group
        double yValue; // Y as its text reads
        int yTextSize;
        char yText[GcodeNumbers::kMaxNumberChars];
    };

    void Clear()
    {
        rows.clear();
        groups.clear();
        textSize = 0;
    }
    bool Empty() const { return rows.empty(); }

    // Room for `bytes` more of text. The room is never filled beforehand, so
    // only what is written takes memory.
    char *TextRoom(std::size_t bytes);
    const char *Text() const { return text.get(); }

    std::vector<Row> rows;
    std::vector<Group> groups;
    std::size_t textSize = 0;  // the lines, once made

private:
    std::unique_ptr<char[]> text;
    std::size_t textCapacity = 0;
};

// The counter after one group more.
inline float NextZ(float z)
{
    return float(double(z) + 0.001);
}

// The Z counter after `groups` groups from `z`.
float AdvanceZ(float z, std::size_t groups);

// The Z text of a counter value: z * 0.0625 with three decimals. It changes
// only every several groups: a single-precision value times 1000 is exact in
// double, so the rounded thousandths tell whether it needs formatting.
struct RowZText {
    bool Update(float z);  // true when the text changed
    std::int64_t thousandths = -1;
    int size = 0;
    char text[GcodeNumbers::kMaxNumberChars];
};

class RowFormatter {
public:
    explicit RowFormatter(const RowTexts &texts) : texts(texts) {}
    // Makes the batch's text into batch.text.
    void Format(RowBatch &batch);

private:
    void BindShape(RowShape shape, const RowBatch::Row &row);

    const RowTexts &texts;
    std::array<BoundText, RowShapeCount> bound;        // with Y and Z filled in
    std::array<unsigned, RowShapeCount> boundRow{};    // the `rowStamp` each was bound at
    std::array<std::int64_t, RowShapeCount> boundZ{};  // and the Z thousandths
    unsigned rowStamp = 1;                             // changes with each row
    RowZText z;
};

// Times batch after batch, in file order: tells `clock` (if any) the lines
// of every group with the values their texts read as.
class RowTimer {
public:
    RowTimer(const RowTexts &texts, Gcode::JobClock *clock) : texts(texts), clock(clock) {}
    void SetClock(Gcode::JobClock *jobClock) { clock = jobClock; }
    void Time(const RowBatch &batch);

private:
    void TellClock(const RowBatch &batch, int first, const RowBatch::Row &row);

    const RowTexts &texts;
    Gcode::JobClock *clock;
    RowZText z;
    double zValue = 0;
};
