#pragma once
// G2/G3 arcs in the XY plane (G17) as the readers follow them: the centre and
// the sweep from a line's words, checked as grbl 1.1 checks them, and the
// chords the arc is cut into.
//
// Chords: as few equal chords as keep each within kArcToleranceMm of the arc,
// bounded by the machine: never more pieces than the arc's length at the work
// area's resolution (gcode/workarea.h) allows, and an arc that leaves the
// reach (the work area grown by its own width and height on every side:
// X -170 to 340, Y -200 to 400 mm, farther than any move a file for this
// machine makes) is one straight move, flagged `beyondReach`. So an arc
// costs at most a few hundred chords, whatever its radius
// ("G2 X0 Y0 I1000000000000 J0" is one move, not ten million chords).
// Z runs evenly along the chords (a helix).
//
// Units: mm and radians. Pure functions, any thread.

#include "gcode/motionplanner.h"

namespace Gcode {

constexpr double kArcToleranceMm = 0.01;

struct ArcPath {
    double cx = 0, cy = 0;   // centre
    double radius = 0;
    double startAngle = 0;   // of the start point around the centre
    double travel = 0;       // signed sweep: negative clockwise, at most one turn
    int pieces = 1;          // chords
    bool beyondReach = false;  // the arc leaves the reach: one straight move
};

// Why grbl refuses an arc; None when it is sound.
enum class ArcProblem { None, RadiusTooSmall, EndsWhereItStarts, EndNotOnCircle };

// The arc from `from` to `to` around the centre at `from` + (i, j).
ArcProblem ArcByCentre(const Point3 &from, const Point3 &to, double i, double j, bool clockwise, ArcPath &arc);
// The arc of radius `r` (negative: the longer way round) from `from` to `to`.
ArcProblem ArcByRadius(const Point3 &from, const Point3 &to, double r, bool clockwise, ArcPath &arc);

// The end of chord k (1 to arc.pieces) of the arc from `from` to `to`; the
// last one is `to` itself.
Point3 ArcChordEnd(const ArcPath &arc, const Point3 &from, const Point3 &to, int k);

} // namespace Gcode
