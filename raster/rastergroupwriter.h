#pragma once
// Turns the scan's groups into lines of the raster file. Each group is written
// at one pixel with its X, Y and the export's current Z text; after each group
// Z advances.
//
// Coordinates: X of the group's pixel edge (raster/rowplaces.h: origin.x +
// edge * scale, in right-to-left rows shifted by the scan offset; overscan
// points before and after), Y = area height - row * scale - origin.y, in mm
// (double precision). What repeats is formatted once
// (raster/rowtext.h), so writing a group copies a few pieces of bytes. The
// groups of a row are kept until its end and handed on in batches of rows:
// WriteBlackWhite and WriteGray make the batches' text on worker threads, and
// time and write them in order on two more (raster/rowpipeline.h); rows given
// to the sink directly are timed and written as each row ends. The power
// preview (raster/powerpreview.h) is set as the groups arrive, on the
// scanning thread.

#include "common/numbers.h"
#include "gcode/jobclock.h"
#include "raster/gcodelines.h"
#include "raster/rasterscan.h"
#include "raster/powerpreview.h"
#include "raster/rowtext.h"

#include <QImage>
#include <QPointF>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

class RowPipeline;

class RasterGroupWriter final : public RasterGroupSink {
public:
    // `preview` (Calibrated only) is an 8-bit gray image of the picture's size
    // that receives 255 - S at every pixel where a power line is written.
    RasterGroupWriter(Gcode::Writer &out, const RasterLines &lines, const RasterSettings &settings,
                      PowerStyle style, int width, QImage *preview = nullptr);
    ~RasterGroupWriter() override;

    // The machine corners of a width x height picture.
    static FrameCorners Frame(const RasterSettings &settings, int width, int height);

    // Scans the picture (as ScanBlackWhite or ScanGray take it) into groups.
    void WriteBlackWhite(const QImage &picture, const ScanRule &rule);
    void WriteGray(const QImage &source, const ScanRule &rule);

    // Called at the start of every scanned row with the row and the picture's
    // height, on the writing thread (progress reports).
    void SetRowProgress(std::function<void(int row, int rows)> progress) { rowProgress = std::move(progress); }

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray, int edge) override;
    void ContinueRun(int column) override;
    void EndRow() override;

    // Tells `clock` every group's lines as they are written, with the values
    // their texts read as (none: not timed). The clock's time is then the
    // job's.
    void SetClock(Gcode::JobClock *jobClock) { clock = jobClock; }

private:
    void Scan(const QImage &picture, const ScanRule &rule, bool gray);
    RowBatch &Batch();
    void StartPipeline(int workers);

    std::function<void(int row, int rows)> rowProgress;
    int scanRows = 0;

    Gcode::Writer &out;
    RasterSettings settings;
    Gcode::JobClock *clock = nullptr;
    RowPlaces places;
    RowTexts texts;
    std::unique_ptr<RowTimer> timer;        // made with the first pipeline
    std::unique_ptr<RowPipeline> pipeline;  // the rows' way to the file
    RowBatch *batch = nullptr;              // the batch this row goes into
    std::unique_ptr<PowerPreview> preview;  // with a preview picture

    const RowShape *rowShapes = nullptr;  // the shape of each RasterGroup in this row's direction
    bool leftToRight = true;              // this row's direction
    int band = 0;                         // and its band of scan offset
    RowBatch::Row row{};                  // the current row's Y, and Z at its first group
    int rowFirstGroup = 0;                // where the row's groups start in the batch

    float z = 0;  // the Z counter at the next group, advanced by 0.001 per group
};
