#include "gcode/arcs.h"

#include "gcode/workarea.h"

#include <algorithm>
#include <cmath>

namespace Gcode {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A smaller sweep than this (radians) between start and end is a full turn, as
// grbl has it.
constexpr double kAngleEpsilon = 5e-7;
// grbl's test of an end point against the circle through the start: off by more
// than 0.005 mm and by more than 0.5 mm or 0.1 % of the radius.
constexpr double kRadiusSlack = 0.005;
constexpr double kRadiusError = 0.5;
constexpr double kRadiusShare = 0.001;

// The sweep from the start vector (rx, ry) to the end vector (tx, ty).
double Sweep(double rx, double ry, double tx, double ty, bool clockwise)
{
    double travel = std::atan2(rx * ty - ry * tx, rx * tx + ry * ty);
    if (clockwise) {
        if (travel >= -kAngleEpsilon)
            travel -= 2.0 * kPi;
    } else if (travel <= kAngleEpsilon) {
        travel += 2.0 * kPi;
    }
    return travel;
}

// Whether the sweep passes the angle `at`.
bool Passes(const ArcPath &arc, double at)
{
    double ahead = arc.travel > 0 ? at - arc.startAngle : arc.startAngle - at;
    ahead -= 2.0 * kPi * std::floor(ahead / (2.0 * kPi));
    return ahead <= std::fabs(arc.travel);
}

// The arc's bounding box against the reach.
bool WithinReach(const ArcPath &arc, const Point3 &from, const Point3 &to)
{
    double left = std::min(from[0], to[0]), right = std::max(from[0], to[0]);
    double bottom = std::min(from[1], to[1]), top = std::max(from[1], to[1]);
    if (Passes(arc, 0.0))
        right = arc.cx + arc.radius;
    if (Passes(arc, 0.5 * kPi))
        top = arc.cy + arc.radius;
    if (Passes(arc, kPi))
        left = arc.cx - arc.radius;
    if (Passes(arc, 1.5 * kPi))
        bottom = arc.cy - arc.radius;
    return left >= -kAreaWidthMm && right <= 2.0 * kAreaWidthMm && bottom >= -kAreaHeightMm
        && top <= 2.0 * kAreaHeightMm;
}

// The sweep, the chords and the reach of an arc whose centre is known.
void Cut(const Point3 &from, const Point3 &to, bool clockwise, ArcPath &arc)
{
    const double rx = from[0] - arc.cx, ry = from[1] - arc.cy;
    arc.radius = std::hypot(rx, ry);
    arc.startAngle = std::atan2(ry, rx);
    arc.travel = Sweep(rx, ry, to[0] - arc.cx, to[1] - arc.cy, clockwise);
    arc.pieces = 1;
    arc.beyondReach = !WithinReach(arc, from, to);
    if (arc.beyondReach || !(arc.radius > kArcToleranceMm))
        return;
    // A chord of angle phi lies within r * (1 - cos(phi / 2)) of its arc.
    const double chordAngle = 2.0 * std::acos(1.0 - kArcToleranceMm / arc.radius);
    const double byTolerance = std::ceil(std::fabs(arc.travel) / chordAngle);
    // Binds only for arcs of a few hundredths of a millimetre; within the
    // reach the tolerance asks for at most about 360 chords.
    const double byResolution = std::ceil(std::fabs(arc.travel) * arc.radius / kAreaResolutionMm);
    arc.pieces = int(std::max(1.0, std::min(byTolerance, byResolution)));
}

} // namespace

ArcProblem ArcByCentre(const Point3 &from, const Point3 &to, double i, double j, bool clockwise, ArcPath &arc)
{
    arc.cx = from[0] + i;
    arc.cy = from[1] + j;
    const double radius = std::hypot(i, j);
    const double off = std::fabs(std::hypot(to[0] - arc.cx, to[1] - arc.cy) - radius);
    if (off > kRadiusSlack && (off > kRadiusError || off > kRadiusShare * radius))
        return ArcProblem::EndNotOnCircle;
    Cut(from, to, clockwise, arc);
    return ArcProblem::None;
}

ArcProblem ArcByRadius(const Point3 &from, const Point3 &to, double r, bool clockwise, ArcPath &arc)
{
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double chordSqr = dx * dx + dy * dy;
    if (chordSqr == 0.0)
        return ArcProblem::EndsWhereItStarts;
    const double under = 4.0 * r * r - chordSqr;
    if (!(under >= 0.0))
        return ArcProblem::RadiusTooSmall;
    // The centre lies off the chord's midpoint, along its normal, by this
    // share of the chord: to the right of the travel for G2, to the left for
    // G3, and the other way for a negative radius (the longer way round).
    double offset = -std::sqrt(under) / std::sqrt(chordSqr);
    if (!clockwise)
        offset = -offset;
    if (r < 0.0)
        offset = -offset;
    arc.cx = from[0] + 0.5 * (dx - dy * offset);
    arc.cy = from[1] + 0.5 * (dy + dx * offset);
    Cut(from, to, clockwise, arc);
    return ArcProblem::None;
}

Point3 ArcChordEnd(const ArcPath &arc, const Point3 &from, const Point3 &to, int k)
{
    if (k >= arc.pieces)
        return to;
    const double share = double(k) / double(arc.pieces);
    const double angle = arc.startAngle + arc.travel * share;
    return {arc.cx + arc.radius * std::cos(angle), arc.cy + arc.radius * std::sin(angle),
            from[2] + (to[2] - from[2]) * share};
}

} // namespace Gcode
