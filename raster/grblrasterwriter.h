#pragma once
// The scan's groups as grbl laser-mode lines (gcode/dialect.h): every group is
// at most one line. A group that starts a burn is a G0 travel to its pixel
// edge; a group that ends a burn, or changes its power, is the G1 burn up to
// its edge at the run's S. A power change to the S the run already has is no
// line at all, and S and F are written only when they change. No Z, no laser
// on/off lines: in M4 mode the laser is dark during G0 moves. With overscan a
// stretch is entered by a G0 to its overscan point, and every laser-off move
// inside it (the approach, the gaps between its runs, the run-out) is a G1 at
// the burn feed with S0, so the machine keeps its speed over the stretch.
//
// Coordinates as in rastergroupwriter.h (raster/rowplaces.h for X,
// Y = area height - row * scale - origin.y, mm).
// The power preview is set as in the house format (raster/powerpreview.h).

#include "gcode/dialect.h"
#include "gcode/linetimer.h"
#include "raster/powerpreview.h"
#include "raster/rastergroupwriter.h"
#include "raster/rasterscan.h"
#include "raster/rowplaces.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class GrblRasterWriter final : public RasterGroupSink {
public:
    GrblRasterWriter(Gcode::Writer &out, const RasterSettings &settings, PowerStyle style,
                     const Gcode::DialectOptions &options, int width,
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
    void WriteBlackWhite(const QImage &picture, int height, const ScanRule &rule);
    void WriteGray(const QImage &source, int height, const ScanRule &rule);

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray, int edge) override;
    void ContinueRun(int column) override;

private:
    enum class Move { Travel, Burn, Dark };  // G0; G1 at the run's S; G1 at S0
    void WriteStart(int height);
    void WriteEnd();
    // One line to `place` of this row; nothing when the machine is there already.
    void MoveTo(int place, Move move);
    // The line MoveTo wrote, as the reader would run it.
    void TellClock(Move move, bool xWritten, bool yWritten, bool sWritten, bool fWritten, int place, int s);

    std::function<void(int row, int rows)> rowProgress;
    int scanRows = 0;

    Gcode::Writer &out;
    Gcode::Grbl::ModalLines lines;
    RasterSettings settings;
    Gcode::DialectOptions options;
    std::unique_ptr<PowerPreview> preview;  // with a preview picture

    // What repeats is formatted once: " X.." of every place, " S.." of
    // every gray (and S0 after them), " F.." of the feed, " Y.." of the row.
    RowPlaces places;
    int frameWidth = 0;  // the picture's width in pixels
    std::array<int, 256> sOfGray{};
    std::vector<char> sText;
    std::array<int, 258> sStart{};
    std::array<double, 257> sValue{};  // S of every gray as its text reads, then S0
    std::vector<double> columnValue;  // X of every place as its text reads
    std::vector<char> columnText;
    std::vector<int> columnStart{0};
    char feedText[4 + GcodeNumbers::kMaxNumberChars];
    int feedTextSize = 0;
    char rowText[4 + GcodeNumbers::kMaxNumberChars];
    int rowTextSize = 0;

    double rowY = 0;
    double rowValue = 0, feedValue = 0;  // Y and F as their texts read
    Gcode::LineTimer *timer = nullptr;
    bool layerOnly = false;
    Gcode::JobClock *clock = nullptr;    // while the scanned lines are told to it directly
    int motion = 0;                      // the modal G0 or G1 the clock's lines are in
    int row = 0;
    bool leftToRight = true;
    int band = 0;  // of scan offset (raster/rowplaces.h)
    bool laserOn = false;
    bool inStretch = false;  // between an overscan approach and its run-out
    int runGray = 0;
    // Where the machine is (X, row) and the S and F it holds.
    double atX = 0;
    int atRow = 0;
    int lastS = -1;
    bool feedSet = false;
};
