#pragma once
// Writer of the contour file in the grbl dialect (gcode/dialect.h), with the
// same pieces as ContourWriter: the preamble (header lines and the frame
// preview), the header text, one block per path, and the ending.
//
// A laser path is a G0 travel to its start and one G1 move with the laser's S
// per drawn point (S written once, while it stays the same); a closed path
// ends with the G1 back to its start. A CNC path is the travel at the travel
// height, the G1 plunge to the cut height, the G1 moves, and the G0 lift.
// Drawn points are placed, skipped and timed as in ContourWriter, so both
// dialects give the same estimate. One run, one thread.

#include "gcode/dialect.h"
#include "gcode/movetime.h"
#include "gcode/writer.h"
#include "vector/flatten.h"
#include "vector/segmenttable.h"
#include "vector/vectorparams.h"

#include <cstddef>

class GrblContourWriter {
public:
    GrblContourWriter(Gcode::Writer &file, const VectorParams &params, const DrawingMapping &mapping,
                      Gcode::MoveEstimator &estimate);

    void WritePreamble();
    void WriteHeader();
    void WritePath(SegmentTable &table, int pathIndex);
    void WriteEnding();

private:
    void WriteSegments(SegmentTable &table, std::size_t r, int pathIndex);
    void DrawTo(double x, double y);

    Gcode::Writer &file_;
    Gcode::Grbl::ModalLines lines_;
    const VectorParams &params_;
    const DrawingMapping &mapping_;
    Gcode::MoveEstimator &estimate_;
    int laserS_;
    float lastX_, lastY_;
    FlattenBuffer flatten_;
    // The drawn points of a path, charged to the estimate together (in
    // batches of a few segments for long paths).
    static constexpr int kMovedCapacity = 2 * FlattenBuffer::kCapacity;
    float movedX_[kMovedCapacity], movedY_[kMovedCapacity], movedFeed_[kMovedCapacity];
};
