#pragma once
// Running-time estimate of straight moves: a trapezoidal speed profile with an
// acceleration of 300 mm/s². Coordinates in mm, feed in mm/min, results in
// seconds added to the estimate, all in float. A move at a feed of zero or less
// adds nothing.

#include <cmath>

// Times moves at one feed; what depends on the feed alone is worked out once.
class MoveTimer {
public:
    explicit MoveTimer(float feed)
        : speed_(feed / 60.0f), cruiseRamps_(speed_ * 3.0f * 0.5f / kAcceleration), moving_(speed_ > 0.0f)
    {
    }

    // Adds the time of the move from (x0, y0) to (x1, y1) to estimate.
    void Add(float &estimate, float x0, float y0, float x1, float y1) const
    {
        const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
        const float peak = std::sqrt(length * kAcceleration);
        // Both outcomes are worked out so the choice needs no jump.
        const float rampsOnly = 2.0f * peak / kAcceleration;
        const float withCruise = cruiseRamps_ + length / speed_;
        const float time = speed_ > peak ? rampsOnly : withCruise;
        estimate += moving_ ? time : 0.0f;
    }

private:
    static constexpr float kAcceleration = 300.0f;
    float speed_;        // mm/s
    float cruiseRamps_;  // time the ramps add to a move that reaches the feed
    bool moving_;
};

inline void AccumulateMoveTime(float &estimate, float x0, float y0, float x1, float y1, float feed)
{
    MoveTimer(feed).Add(estimate, x0, y0, x1, y1);
}
