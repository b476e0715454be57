#pragma once
// Running-time estimate of straight moves: the plain trapezoid rule that the
// files' estimates have always used, and the seam where another estimator can
// be plugged into the converters.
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
// functions and objects of one thread.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Gcode {

// One F value (mm/min) with what every move at it shares.
struct MoveSpeed {
    explicit MoveSpeed(float feed) : v(feed / 60.0f), ramp(v * 3.0f * 0.5f / kAcceleration) {}

    static constexpr float kAcceleration = 300.0f;  // mm/s²
    float v;     // mm/s
    float ramp;  // s
};

// Seconds of a move by (dx, dy) mm. Without branches, so loops over it vectorise.
inline float MoveSeconds(float dx, float dy, float v, float ramp)
{
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reachable = std::sqrt(distance * MoveSpeed::kAcceleration);
    const float shortMove = 2.0f * reachable / MoveSpeed::kAcceleration;
    const float longMove = ramp + distance / v;
    const float seconds = v > reachable ? shortMove : longMove;
    return v > 0.0f ? seconds : 0.0f;
}

inline float MoveTime(float x1, float y1, float x2, float y2, float feed)
{
    const MoveSpeed at(feed);
    return MoveSeconds(x2 - x1, y2 - y1, at.v, at.ramp);
}

// The seconds of the moves from (x0, y0) to (x[0], y[0]), then on to
// (x[1], y[1]) ... (x[count - 1], y[count - 1]); move i at feed[i] mm/min.
void TrapezoidMoveSeconds(float x0, float y0, const float *x, const float *y, const float *feed, int count,
                          float *seconds);

// What a converter tells an estimator: the moves it charges, in file order.
// An estimator sums them its own way; Seconds() is the total so far.
class MoveEstimator {
public:
    virtual ~MoveEstimator() = default;
    // Moves from (x0, y0) through (x[i], y[i]), move i at feed[i] mm/min.
    virtual void AddMoves(float x0, float y0, const float *x, const float *y, const float *feed, int count) = 0;
    virtual float Seconds() const = 0;
};

// The trapezoid rule above, summed move by move in file order.
class TrapezoidEstimator final : public MoveEstimator {
public:
    void AddMoves(float x0, float y0, const float *x, const float *y, const float *feed, int count) override;
    float Seconds() const override { return total; }
    // A writer that sums this rule in its own loop (starting from Seconds(),
    // move by move in file order) hands the total back here.
    void SetSeconds(float seconds) { total = seconds; }

private:
    std::vector<float> seconds;
    float total = 0.0f;
};

// Makes a fresh estimator for one export.
using EstimatorFactory = std::function<std::unique_ptr<MoveEstimator>()>;
std::unique_ptr<MoveEstimator> NewTrapezoidEstimator();

}  // namespace Gcode
