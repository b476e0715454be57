#pragma once
// Turns the scan's groups into lines of the raster file. Each group is written
// at one pixel with its X, Y and the export's current Z text; after each group
// the move to that pixel is charged to the time estimate and Z advances.
//
// Coordinates: X = origin.x + column * scale, Y = area height - row * scale -
// origin.y, in mm (double precision). What repeats is formatted once: X of
// every column and the power line of every gray value per export, and the text
// of each kind of group with the row's Y and the current Z bound in whenever
// one of them changes, so writing a group copies a few pieces of bytes.
// The groups of a row are kept until its end and then timed and written in two
// plain loops; the power preview is set as the groups arrive.

#include "gcode/movetime.h"
#include "gcode/numbers.h"
#include "gcode/jobclock.h"
#include "raster/gcodelines.h"
#include "raster/rasterscan.h"

#include <QImage>
#include <QPointF>

#include <array>
#include <functional>
#include <cstdint>
#include <vector>

// How the laser power of a group is chosen.
enum class PowerStyle {
    Constant,    // black/white: `power` on every burn
    LinearGray,  // (255 - g) * power / 255, six significant digits
    Calibrated,  // the calibration curve, three decimals, with a power preview
};

struct RasterSettings {
    QPointF origin;
    double scale = 0;
    int areaHeight = 200;
    int travelSpeed = 0;
    int feedSpeed = 0;
    float power = 0;
};

class RasterGroupWriter final : public RasterGroupSink {
public:
    // `estimate` is charged the moves of each row, in file order.
    // `preview` (Calibrated only) is an 8-bit gray image of the picture's size
    // that receives 255 - S at every pixel where a power line is written.
    RasterGroupWriter(Gcode::Writer &out, const RasterLines &lines, const RasterSettings &settings,
                      PowerStyle style, int width, Gcode::MoveEstimator &estimate, QImage *preview = nullptr);

    // The machine corners of a width x height picture.
    static FrameCorners Frame(const RasterSettings &settings, int width, int height);

    // Scans the picture (as ScanBlackWhite or ScanGray take it) into groups.
    void WriteBlackWhite(const QImage &rgb32, int step);
    void WriteGray(const QImage &source, int step);

    // Called at the start of every scanned row with the row and the picture's
    // height, on the writing thread (progress reports).
    void SetRowProgress(std::function<void(int row, int rows)> progress) { rowProgress = std::move(progress); }

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray) override;
    void ContinueRun(int column) override;
    void EndRow() override;
    void Upcoming(const uchar *data, qsizetype bytes) override;

    // Tells `clock` every group's lines as they are written, with the values
    // their texts read as (none: not timed). The clock's time is then the
    // job's; `estimate` stays the plain rule's.
    void SetClock(Gcode::JobClock *jobClock) { clock = jobClock; }

    // The texts a group can have; slot 1 is X, 2 is Y, 3 is Z, 4 the power line.
    enum Shape : uchar {
        SwitchOnShape,           // also the gray switch-on of right-to-left rows
        GraySwitchOnLeftToRight,
        PowerChangeLeftToRight,
        PowerChangeRightToLeft,
        SwitchOffShape,          // also the edge of right-to-left rows
        EdgeLeftToRight,
        GrayEdgeShape,
        ShapeCount
    };

private:
    struct RowGroup {
        int column;
        uchar gray;
        Shape shape;
        bool travelsTo;  // reached by a travel (G0); otherwise by a burn (G1 at the feed)
    };

    void BuildShapes();
    void FormatColumns(int width);
    void FormatPowers(PowerStyle style);
    void ChargeRow();
    void TimeGroup(Gcode::JobClock &clock, Shape shape, const Gcode::Point3 &at, int gray) const;
    void WriteRow();
    void FormatZ(double shown, std::int64_t thousandths);
    void BindShape(Shape shape);

    std::function<void(int row, int rows)> rowProgress;
    int scanRows = 0;

    Gcode::Writer &out;
    const RasterLines &lines;
    RasterSettings settings;
    Gcode::MoveEstimator &estimate;
    Gcode::JobClock *clock = nullptr;
    double feedValue = 0, travelValue = 0;    // of the F texts
    std::vector<double> columnValue;          // X of every column as its text reads
    std::array<double, 256> powerValues{};    // S of every power line as its text reads
    double rowValue = 0, zValue = 0;          // Y and Z as their texts read
    QImage *preview;
    uchar *previewRow = nullptr;

    std::array<TextTemplate, ShapeCount> shapes;
    std::array<BoundText, ShapeCount> bound;        // with Y and Z filled in
    std::array<unsigned, ShapeCount> boundRow{};    // the `rowStamp` each was bound at
    std::array<std::int64_t, ShapeCount> boundZ{};  // and the Z thousandths
    unsigned rowStamp = 1;                          // changes with each row

    // X of every column and the power line of every gray value, each piece
    // followed by BoundText::ValueBlock readable bytes.
    std::vector<char> columnText;
    std::vector<int> columnStart;  // width + 1 offsets into columnText
    std::vector<float> columnX;    // X of every column for the time estimate
    std::vector<char> powerText;
    std::array<int, 257> powerStart{};
    std::array<uchar, 256> previewValues{};
    int columnTextMax = 0, powerTextMax = 0;
    bool constantPower = false;  // black/white: one power line for all

    bool leftToRight = true;
    const Shape *rowShapes = nullptr;  // the shape of each RasterGroup in this row's direction
    char rowText[GcodeNumbers::kMaxNumberChars];
    int rowTextSize = 0;
    float rowY = 0;

    // The groups of the current row (the first rowGroupCount), and the time of
    // the move to each.
    std::vector<RowGroup> rowGroups;
    size_t rowGroupCount = 0;
    // The scan's next row, asked into the cache a line per group written.
    const uchar *upcoming = nullptr, *upcomingEnd = nullptr;
    std::vector<float> moveX, moveY, moveFeed;

    float z = 0;                  // the Z counter, advanced by 0.001 per group
    std::int64_t zThousandths = -1;  // the rounded thousandths that zText shows
    char zText[GcodeNumbers::kMaxNumberChars];
    int zTextSize = 0;

    float currentX, currentY;     // end of the last charged move
};
