#include "movetime.h"

#include <cmath>

namespace {
constexpr float Acceleration = 300.0f;  // mm/s^2
}

float MoveTime(float x1, float y1, float x2, float y2, float speed)
{
    const float v = speed / 60.0f;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reachable = std::sqrt(distance * Acceleration);
    if (v > reachable)
        return 2.0f * reachable / Acceleration;
    return v * 3.0f * 0.5f / Acceleration + distance / v;
}
