#pragma once
// Running-time estimate of raster moves. Every value is single precision, so a
// sum built move by move is the same wherever it is computed. Inline: the
// exporters charge one move per group.

#include <cmath>

// Seconds for one straight move from (x1, y1) to (x2, y2), in mm, at `speed`
// mm/min, on a machine that accelerates at 300 mm/s^2: a short move never
// reaches the feed and takes 2*vp/300 at its reachable top speed vp; a longer
// one takes the ramp allowance v*3*0.5/300 plus distance over speed.
// A zero speed gives an infinite or undefined time.
inline float MoveTime(float x1, float y1, float x2, float y2, float speed)
{
    constexpr float acceleration = 300.0f;  // mm/s^2
    const float v = speed / 60.0f;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reachable = std::sqrt(distance * acceleration);
    if (v > reachable)
        return 2.0f * reachable / acceleration;
    return v * 3.0f * 0.5f / acceleration + distance / v;
}
