#include "raster/rastergroupwriter.h"

#include "gcode/linereader.h"
#include "raster/rowpipeline.h"

#include <algorithm>

RasterGroupWriter::RasterGroupWriter(Gcode::Writer &out, const RasterLines &lines,
                                     const RasterSettings &settings, PowerStyle style, int width,
                                     QImage *preview)
    : out(out), settings(settings), places(settings.Places(width)),
      texts(lines, settings, style, places)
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
                                                     PowerChangeLeftToRight,  GrayEdgeShape,
                                                     LeadShape,               LeadShape};
    static constexpr RowShape rightToLeftShapes[] = {SwitchOnShape,           SwitchOffShape,
                                                     SwitchOffShape,          SwitchOnShape,
                                                     PowerChangeRightToLeft,  GrayEdgeShape,
                                                     LeadShape,               LeadShape};
    if (rowProgress)
        rowProgress(row, scanRows);
    rowShapes = leftToRight ? leftToRightShapes : rightToLeftShapes;
    this->leftToRight = leftToRight;
    band = places.Band(row);
    const double y = settings.areaHeight - row * settings.scale - settings.origin.y();
    this->row.yTextSize = int(GcodeNumbers::FormatSignificant6HalfAway(this->row.yText, y) - this->row.yText);
    this->row.yValue = Gcode::NumberValue(this->row.yText, size_t(this->row.yTextSize));
    this->row.z = z;
    if (preview)
        preview->BeginRow(row, leftToRight);
    batch = &Batch();
    rowFirstGroup = int(batch->groups.size());
}

void RasterGroupWriter::Group(RasterGroup group, int column, int gray, int edge)
{
    const int place = places.Place(group, edge, leftToRight, band);
    const bool lead = group == RasterGroup::LeadIn || group == RasterGroup::LeadOut;
    // An overscan point that the work area's side leaves at the edge is no move.
    if (lead && places.X(place) == places.X(places.Place(RasterGroup::SwitchOn, edge, leftToRight, band)))
        return;
    if (preview)
        preview->Group(group, column, gray, edge);
    batch->groups.push_back({place, uchar(gray), rowShapes[int(group)]});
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

void RasterGroupWriter::Scan(const QImage &picture, const ScanRule &rule, bool gray)
{
    scanRows = picture.height();
    StartPipeline(RowPipeline::WorkersForThisMachine());
    if (gray)
        Raster::ScanGray(picture, rule, *this);
    else
        Raster::ScanBlackWhite(picture, rule, *this);
    pipeline->Finish();
    pipeline.reset();
    scanRows = 0;
}

void RasterGroupWriter::WriteBlackWhite(const QImage &picture, const ScanRule &rule)
{
    Scan(picture, rule, false);
}

void RasterGroupWriter::WriteGray(const QImage &source, const ScanRule &rule)
{
    Scan(source, rule, true);
}
