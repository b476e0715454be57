#include "movetime.h"

#include <cmath>

void AccumulateMoveTime(float &estimate, float x0, float y0, float x1, float y1, float feed)
{
    const float acceleration = 300.0f;
    const float v = feed / 60.0f;
    if (!(v > 0.0f))
        return;  // no speed, no finite time: the move is left out of the estimate
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    const float vPeak = std::sqrt(length * acceleration);
    if (v > vPeak)
        estimate += 2.0f * vPeak / acceleration;
    else
        estimate += v * 3.0f * 0.5f / acceleration + length / v;
}
