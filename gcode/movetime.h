#pragma once
// The plain trapezoid rule of a straight move's time (Bitmap2Gcode's
// AccumulateMoveTime). The exports' estimates come from the motion model
// (gcode/jobclock.h).
//
// The trapezoid rule, all in single precision: a move of length d at the feed
// v = F / 60 mm/s on a machine that accelerates at 300 mm/s² never reaches v
// when it is short and takes 2 * vp / 300 at its reachable top speed
// vp = sqrt(d * 300); a longer one takes the ramp allowance v * 3 * 0.5 / 300
// plus d / v. A move at a feed of zero or less (or not a number) adds nothing:
// such a move never runs on the machine (grbl refuses it, "undefined feed
// rate"), and the sum stays a number.
//
// Units: coordinates in mm, feeds in mm/min, results in seconds. Pure
// functions.

#include <cmath>

namespace Gcode {

inline float MoveTime(float x1, float y1, float x2, float y2, float feed)
{
    constexpr float kAcceleration = 300.0f;  // mm/s²
    const float v = feed / 60.0f;            // mm/s
    const float ramp = v * 3.0f * 0.5f / kAcceleration;
    const float dx = x2 - x1, dy = y2 - y1;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reachable = std::sqrt(distance * kAcceleration);
    const float seconds = v > reachable ? 2.0f * reachable / kAcceleration : ramp + distance / v;
    return v > 0.0f ? seconds : 0.0f;
}

}  // namespace Gcode
