#pragma once
// Running-time estimate of raster moves. Every value is single precision, so a
// sum built move by move is the same wherever it is computed.
//
// A move of length d at the feed v (mm/s) on a machine that accelerates at
// 300 mm/s^2: a short move never reaches v and takes 2*vp/300 at its reachable
// top speed vp = sqrt(d * 300); a longer one takes the ramp allowance
// v*3*0.5/300 plus d / v. A zero speed gives an infinite or undefined time.

#include <cmath>

// One F value (mm/min) with what every move at it shares.
struct MoveSpeed {
    explicit MoveSpeed(float speed) : v(speed / 60.0f), ramp(v * 3.0f * 0.5f / acceleration) {}

    static constexpr float acceleration = 300.0f;  // mm/s^2
    float v;     // mm/s
    float ramp;  // s
};

// Seconds of a move by (dx, dy) mm. Without branches, so loops over it vectorise.
inline float MoveSeconds(float dx, float dy, float v, float ramp)
{
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reachable = std::sqrt(distance * MoveSpeed::acceleration);
    const float shortMove = 2.0f * reachable / MoveSpeed::acceleration;
    const float longMove = ramp + distance / v;
    return v > reachable ? shortMove : longMove;
}

inline float MoveTime(float x1, float y1, float x2, float y2, float speed)
{
    const MoveSpeed at(speed);
    return MoveSeconds(x2 - x1, y2 - y1, at.v, at.ramp);
}

// The moves of one row: from (x0, y0) to (x[0], y), then along the row to
// x[1], x[2], ... x[count - 1]; move i runs at v[i] with ramp[i] (of a
// MoveSpeed). Writes the seconds of each move into `seconds`.
void RowMoveSeconds(float x0, float y0, const float *x, float y, const float *v, const float *ramp, int count,
                    float *seconds);
