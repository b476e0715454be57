#include "raster/rastergroupwriter.h"

#include "gcode/linereader.h"
#include "raster/rowpipeline.h"

#include <algorithm>

RasterGroupWriter::RasterGroupWriter(Gcode::Writer &out, const RasterLines &lines,
                                     const RasterSettings &settings, PowerStyle style, int width,
                                     QImage *preview)
    : out(out), settings(settings), texts(lines, settings, style, width)
{
    if (preview)
        this->preview = std::make_unique<PowerPreview>(*preview, settings.power);
}

RasterGroupWriter::~RasterGroupWriter() = default;

FrameCorners RasterGroupWriter::Frame(const RasterSettings &settings, int width, int height)
{
    const double x0 = settings.origin.x();
    const double y0 = settings.areaHeight - settings.origin.y();
    return {x0, x0 + width * settings.scale, y0,
            settings.areaHeight - settings.origin.y() - height * settings.scale};
}

void RasterGroupWriter::StartPipeline(int workers)
{
    if (!timer)
        timer = std::make_unique<RowTimer>(texts, clock);
    timer->SetClock(clock);
    pipeline = std::make_unique<RowPipeline>(texts, out, *timer, workers);
}

// Rows given to the sink directly are timed and written as each row ends, on
// this thread.
RowBatch &RasterGroupWriter::Batch()
{
    if (!pipeline)
        StartPipeline(0);
    return pipeline->Filling();
}

void RasterGroupWriter::BeginRow(int row, bool leftToRight)
{
    // The shape of each RasterGroup, in the order of the enumeration.
    static constexpr RowShape leftToRightShapes[] = {SwitchOnShape,           SwitchOffShape,
                                                     EdgeLeftToRight,         GraySwitchOnLeftToRight,
                                                     PowerChangeLeftToRight,  GrayEdgeShape};
    static constexpr RowShape rightToLeftShapes[] = {SwitchOnShape,           SwitchOffShape,
                                                     SwitchOffShape,          SwitchOnShape,
                                                     PowerChangeRightToLeft,  GrayEdgeShape};
    if (rowProgress)
        rowProgress(row, scanRows);
    rowShapes = leftToRight ? leftToRightShapes : rightToLeftShapes;
    const double y = settings.areaHeight - row * settings.scale - settings.origin.y();
    this->row.yTextSize = int(GcodeNumbers::FormatSignificant6HalfAway(this->row.yText, y) - this->row.yText);
    this->row.yValue = Gcode::NumberValue(this->row.yText, size_t(this->row.yTextSize));
    this->row.z = z;
    if (preview)
        preview->BeginRow(row, leftToRight);
    batch = &Batch();
    rowFirstGroup = int(batch->groups.size());
}

void RasterGroupWriter::Group(RasterGroup group, int column, int gray)
{
    if (preview)
        preview->Group(group, column, gray);
    batch->groups.push_back({column, uchar(gray), rowShapes[int(group)]});
}

void RasterGroupWriter::ContinueRun(int column)
{
    if (preview)
        preview->ContinueRun(column);
}

void RasterGroupWriter::EndRow()
{
    const int count = int(batch->groups.size()) - rowFirstGroup;
    if (count == 0)
        return;
    row.groupEnd = int(batch->groups.size());
    batch->rows.push_back(row);
    z = AdvanceZ(z, size_t(count));
    if (scanRows == 0 || batch->groups.size() >= RowPipeline::kBatchGroups)
        pipeline->Submit();
}

void RasterGroupWriter::Scan(const QImage &picture, int step, bool gray)
{
    scanRows = picture.height();
    StartPipeline(RowPipeline::WorkersForThisMachine());
    if (gray)
        Raster::ScanGray(picture, step, *this);
    else
        Raster::ScanBlackWhite(picture, step, *this);
    pipeline->Finish();
    pipeline.reset();
    scanRows = 0;
}

void RasterGroupWriter::WriteBlackWhite(const QImage &rgb32, int step)
{
    Scan(rgb32, step, false);
}

void RasterGroupWriter::WriteGray(const QImage &source, int step)
{
    Scan(source, step, true);
}
