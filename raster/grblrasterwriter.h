#pragma once
// The scan's groups as grbl laser-mode lines (gcode/dialect.h): every group is
// at most one line. A group that starts a burn is a G0 travel to its pixel; a
// group that ends a burn, or changes its power, is the G1 burn up to its pixel
// at the run's S. A power change to the S the run already has is no line at
// all, and S and F are written only when they change. No Z, no laser on/off
// lines: in M4 mode the laser is dark during G0 moves.
//
// Coordinates as in rastergroupwriter.h (X = origin.x + column * scale,
// Y = area height - row * scale - origin.y, mm). The time estimate is charged
// the same moves as in the house format, so both dialects give one estimate.
// The power preview is set as in the house format (raster/powerpreview.h).

#include "gcode/dialect.h"
#include "gcode/linetimer.h"
#include "gcode/movetime.h"
#include "raster/powerpreview.h"
#include "raster/rastergroupwriter.h"
#include "raster/rasterscan.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class GrblRasterWriter final : public RasterGroupSink {
public:
    GrblRasterWriter(Gcode::Writer &out, const RasterSettings &settings, PowerStyle style,
                     const Gcode::DialectOptions &options, int width, Gcode::MoveEstimator &estimate,
                     QImage *preview = nullptr);

    // Called at the start of every scanned row with the row and the picture's
    // height, on the writing thread (progress reports).
    void SetRowProgress(std::function<void(int row, int rows)> progress) { rowProgress = std::move(progress); }

    // Times the file on `timer`'s clock (none: not timed): the fixed parts
    // are read as their texts, every scanned line is told to the clock with
    // the values its text reads as, so the time is that of reading the file.
    void SetTimer(Gcode::LineTimer *lineTimer) { timer = lineTimer; }

    // A layer of a job file of several (raster/bitmap2gcode.h): no header and
    // no footer, which the job writes; the travel to the first corner stays.
    void SetLayerOnly(bool on) { layerOnly = on; }

    // Header (no frame), the scanned groups, footer.
    void WriteBlackWhite(const QImage &rgb32, int height, int step);
    void WriteGray(const QImage &source, int height, int step);

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray) override;
    void ContinueRun(int column) override;
    void EndRow() override;

private:
    void WriteStart(int width, int height);
    void WriteEnd();
    void AddColumn();
    // One G0 (travel) or G1 (burn at the run's S) line to `column` of this
    // row; nothing when the machine is there already.
    void MoveTo(int column, bool burn);
    // The line MoveTo wrote, as the reader would run it.
    void TellClock(bool burn, bool xWritten, bool yWritten, bool sWritten, bool fWritten, int column);

    std::function<void(int row, int rows)> rowProgress;
    int scanRows = 0;

    Gcode::Writer &out;
    Gcode::Grbl::ModalLines lines;
    RasterSettings settings;
    Gcode::DialectOptions options;
    Gcode::MoveEstimator &estimate;
    std::unique_ptr<PowerPreview> preview;  // with a preview picture

    // What repeats is formatted once: " X.." of every column, " S.." of
    // every gray, " F.." of the feed, " Y.." of the row.
    std::array<int, 256> sOfGray{};
    std::vector<char> sText;
    std::array<int, 257> sStart{};
    std::vector<double> columnX;
    std::vector<double> columnValue;  // X of every column as its text reads
    std::vector<char> columnText;
    std::vector<int> columnStart{0};
    char feedText[4 + GcodeNumbers::kMaxNumberChars];
    int feedTextSize = 0;
    char rowText[4 + GcodeNumbers::kMaxNumberChars];
    int rowTextSize = 0;

    double rowY = 0;
    double rowValue = 0, feedValue = 0;  // Y and F as their texts read
    std::array<double, 256> sValue{};    // S of every gray as its text reads
    Gcode::LineTimer *timer = nullptr;
    bool layerOnly = false;
    Gcode::JobClock *clock = nullptr;    // while the scanned lines are told to it directly
    int motion = 0;                      // the modal G0 or G1 the clock's lines are in
    int row = 0;
    bool laserOn = false;
    int runGray = 0;
    // Where the machine is (column, row) and the S and F it holds.
    int atColumn = 0, atRow = 0;
    int lastS = -1;
    bool feedSet = false;

    // The row's moves for the estimate, charged at its end.
    std::vector<float> moveX, moveY, moveFeed;
    float currentX = 0, currentY = 0;
};
