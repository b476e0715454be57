#include "vector/grblcontourwriter.h"

#include "vector/vectordiagnostics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrameFeed = 4600;  // mm/min, as the house format's frame

}  // namespace

GrblContourWriter::GrblContourWriter(Gcode::Writer &file, const VectorParams &params,
                                     const DrawingMapping &mapping, Gcode::MoveEstimator &estimate)
    : file_(file),
      lines_(file),
      params_(params),
      mapping_(mapping),
      estimate_(estimate),
      laserS_(Gcode::Grbl::ScaledS(params.laserPower, params.dialect.maxS)),
      lastX_(params.xOffset),
      lastY_(kMachineYReference - params.yOffset)
{
    std::fill(movedFeed_, movedFeed_ + kMovedCapacity, params.feedSpeed);
}

void GrblContourWriter::WritePreamble()
{
    const double left = params_.xOffset;
    const double right = double(params_.xOffset) + params_.width;
    const double top = double(kMachineYReference) - params_.yOffset;
    const double bottom = top - params_.height;
    const Gcode::Grbl::Frame frame{left, right, top, bottom};
    if (params_.LaserMode()) {
        Gcode::Grbl::WriteLaserHeader(file_, params_.dialect);
        Gcode::Grbl::WriteFrame(lines_, frame, Gcode::Grbl::ScaledS(Gcode::Grbl::kFramePower, params_.dialect.maxS),
                                kFrameFeed);
    } else {
        Gcode::Grbl::WriteCncHeader(file_, params_.dialect, params_.travelZ);
        Gcode::Grbl::WriteCncFrameAndSpindle(lines_, frame, params_.dialect.maxS);
    }
}

void GrblContourWriter::WriteHeader() { file_.Text(params_.header); }

void GrblContourWriter::WriteEnding()
{
    if (params_.LaserMode())
        Gcode::Grbl::WriteLaserFooter(lines_);
    else
        Gcode::Grbl::WriteCncFooter(lines_, params_.travelZ);
}

void GrblContourWriter::DrawTo(double x, double y)
{
    if (params_.LaserMode())
        lines_.Cut(x, y, laserS_, params_.feedSpeed);
    else
        lines_.Feed(x, y, params_.feedSpeed);
}

void GrblContourWriter::WriteSegments(SegmentTable &table, std::size_t r, int pathIndex)
{
    const std::size_t recordCount = table.records.size();
    float fromX = lastX_, fromY = lastY_;
    int moved = 0;
    for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r) {
        SegmentRecord &s = table.records[r];
        flatten_.count = 0;
        FlattenCubic(flatten_, s.x0, s.y0, s.c1x, s.c1y, s.c2x, s.c2y, s.x1, s.y1, kFlattenTolerance, 0);
        if (moved + flatten_.count > kMovedCapacity) {
            estimate_.AddMoves(fromX, fromY, movedX_, movedY_, movedFeed_, moved);
            fromX = lastX_;
            fromY = lastY_;
            moved = 0;
        }
        for (int i = 0; i < flatten_.count; ++i) {
            const float px = flatten_.points[i].x, py = flatten_.points[i].y;
            if (!mapping_.InsideX(px) || std::isnan(px)) {
                PrintSkippedPoint(px, mapping_.left);
                continue;
            }
            if (!mapping_.InsideY(py)) {
                PrintSkippedPointY(i);
                continue;
            }
            const float x = mapping_.ClampX(mapping_.MachineX(px));
            const float y = mapping_.ClampY(mapping_.MachineY(py));
            if (!std::isfinite(x) || !std::isfinite(y)) {
                PrintSkippedPoint(px, mapping_.left);
                continue;
            }
            DrawTo(x, y);
            movedX_[moved] = x;
            movedY_[moved] = y;
            ++moved;
            lastX_ = x;
            lastY_ = y;
        }
        s.pathIndex = -1;
    }
    estimate_.AddMoves(fromX, fromY, movedX_, movedY_, movedFeed_, moved);
}

void GrblContourWriter::WritePath(SegmentTable &table, int pathIndex)
{
    const std::size_t recordCount = table.records.size();
    std::size_t r = std::size_t(table.firstRecord[std::size_t(pathIndex)]);
    if (r >= recordCount || table.records[r].pathIndex != pathIndex)
        return;
    const SegmentRecord &first = table.records[r];
    // A start outside the box is travelled to on the frame's edge.
    const float x0 = mapping_.ClampX(mapping_.MachineX(first.x0));
    const float y0 = mapping_.ClampY(mapping_.MachineY(first.y0));
    if (!std::isfinite(x0) || !std::isfinite(y0)) {
        for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r)
            table.records[r].pathIndex = -1;
        return;
    }
    const bool closed = first.closed != 0;

    lines_.Travel(x0, y0);
    if (!params_.LaserMode())
        lines_.FeedZ(params_.printZ, params_.feedSpeed);
    WriteSegments(table, r, pathIndex);
    if (closed)
        DrawTo(x0, y0);
    if (!params_.LaserMode())
        lines_.TravelZ(params_.travelZ);
}
