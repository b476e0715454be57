#pragma once
// Running-time estimate of raster moves. Every value is single precision, so a
// sum built move by move is the same wherever it is computed. Inline: the
// exporters charge one move per group.

#include <cmath>

// Times straight moves at one speed (mm/min) on a machine that accelerates at
// 300 mm/s^2: a short move never reaches the feed v and takes 2*vp/300 at its
// reachable top speed vp = sqrt(d * 300); a longer one takes the ramp
// allowance v*3*0.5/300 plus distance over speed. A zero speed gives an
// infinite or undefined time.
class MoveTimer {
public:
    explicit MoveTimer(float speed) : v(speed / 60.0f), ramp(v * 3.0f * 0.5f / acceleration) {}

    // Seconds from (x1, y1) to (x2, y2), in mm. The time depends only on the
    // offset, and scans repeat offsets, so the last one's time is kept.
    float Seconds(float x1, float y1, float x2, float y2)
    {
        const float dx = x2 - x1;
        const float dy = y2 - y1;
        if (dx == lastDx && dy == lastDy)
            return lastSeconds;
        lastDx = dx;
        lastDy = dy;
        const float distance = std::sqrt(dx * dx + dy * dy);
        const float reachable = std::sqrt(distance * acceleration);
        lastSeconds = v > reachable ? 2.0f * reachable / acceleration : ramp + distance / v;
        return lastSeconds;
    }

private:
    static constexpr float acceleration = 300.0f;  // mm/s^2
    float v;     // mm/s
    float ramp;  // s
    float lastDx = std::nanf(""), lastDy = 0, lastSeconds = 0;
};

inline float MoveTime(float x1, float y1, float x2, float y2, float speed)
{
    return MoveTimer(speed).Seconds(x1, y1, x2, y2);
}
