#pragma once
// Writer of the contour file in the grbl dialect (gcode/dialect.h), with the
// same pieces as ContourWriter: the preamble (header lines and the travel to
// the frame's first corner; no frame is traced, the window traces it as an
// action of its own), the header text, one block per path, and the ending.
//
// A laser path is a G0 travel to its start and one G1 move with the laser's S
// per drawn point (S written once, while it stays the same); a closed path
// ends with the G1 back to its start. A CNC path is the travel at the travel
// height, the G1 plunge to the cut height, the G1 moves, and the G0 lift.
// Drawn points are placed, skipped and timed as in ContourWriter. One run,
// one thread.
//
// Timing as in ContourWriter: the preamble and the header are read by `timer`
// as text; the path blocks and the ending tell its clock their lines directly
// when the header changed nothing the reader or the clock holds (else every
// line is read as text). Words left out because they did not change (X, Y, S,
// F) stand for the values the clock already holds, so each line is told whole.

#include "gcode/dialect.h"
#include "gcode/jobclock.h"
#include "gcode/linetimer.h"
#include "gcode/writer.h"
#include "vector/flatten.h"
#include "vector/segmenttable.h"
#include "vector/vectorparams.h"

#include <cstddef>

class GrblContourWriter {
public:
    GrblContourWriter(Gcode::Writer &file, const VectorParams &params, const DrawingMapping &mapping,
                      Gcode::LineTimer *timer = nullptr);

    void WritePreamble();
    // In place of the preamble, for a layer of a file of several
    // (contourconversion.h): the travel to the frame's first corner (CNC: and
    // the spindle start) and the air assist without the header lines, read
    // by `timer` as text.
    void WriteLayerStart();
    void WriteHeader();
    void WritePath(SegmentTable &table, int pathIndex);
    void WriteEnding();
    // In place of the ending, for a layer: what the ending does before the
    // footer (the focus back at 0, air assist off).
    void WriteLayerEnd();

private:
    void WriteSegments(SegmentTable &table, std::size_t r, int pathIndex);
    // Laser: Z to the path's focus offset, where it changes (a planned table).
    void FocusTo(float z);
    void DrawTo(double x, double y);
    void TravelTo(double x, double y);
    // The clock told a G0 or G1 line to `target`.
    void RapidToClock(const Gcode::Point3 &target);
    void LinearToClock(const Gcode::Point3 &target);
    // Whether ModalLines writes a line for a move to (x, y); notes the point.
    bool Moves(double x, double y);

    Gcode::Writer &file_;
    Gcode::Grbl::ModalLines lines_;
    const VectorParams &params_;
    const DrawingMapping &mapping_;
    int laserS_;
    Gcode::LineTimer *const timer_;
    Gcode::JobClock *clock_ = nullptr;  // while the lines are told to it directly
    int motion_ = 0;                    // the modal G0 / G1 of the lines told
    double feedValue_, printZValue_, travelZValue_;  // as their texts read
    double modalX_, modalY_;            // the last point ModalLines was given
    float focusZ_ = 0;                  // laser: the Z written last (0 until a pass lowers it)
    FlattenBuffer flatten_;
};
