#include "gcode/motionplanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gcode {
namespace {

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// Corners closer to straight or to a reversal than this are taken as such.
constexpr double kStraightCosine = 0.999999;

bool IsFinite(const Point3 &p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

} // namespace

MotionLimits MotionLimits::Uniform(double maxRate, double acceleration, double junctionDeviation)
{
    MotionLimits limits;
    limits.maxRate = {maxRate, maxRate, maxRate};
    limits.acceleration = {acceleration, acceleration, acceleration};
    limits.junctionDeviation = junctionDeviation;
    return limits;
}

MotionPlanner::MotionPlanner(const MotionLimits &asked)
    : limits(Usable(asked)), capacity(limits.bufferBlocks), ring(size_t(capacity))
{
    for (size_t axis = 0; axis < 3; ++axis)
        rateLimit[axis] = limits.maxRate[axis] / 60.0;
}

// A limit that is not a positive number takes the default.
MotionLimits MotionPlanner::Usable(const MotionLimits &asked)
{
    const MotionLimits defaults;
    MotionLimits usable = asked;
    auto positive = [](double value) { return value > 0.0 && std::isfinite(value); };
    for (size_t axis = 0; axis < 3; ++axis) {
        if (!positive(usable.maxRate[axis]))
            usable.maxRate[axis] = defaults.maxRate[axis];
        if (!positive(usable.acceleration[axis]))
            usable.acceleration[axis] = defaults.acceleration[axis];
    }
    if (!(usable.junctionDeviation >= 0.0) || !std::isfinite(usable.junctionDeviation))
        usable.junctionDeviation = defaults.junctionDeviation;
    usable.bufferBlocks = std::max(usable.bufferBlocks, 1);
    return usable;
}

// The largest value along `unit` that keeps every axis within its limit.
double MotionPlanner::LimitAlong(const Point3 &unit, const Point3 &axisLimits, double limit) const
{
    for (size_t axis = 0; axis < 3; ++axis) {
        const double share = std::fabs(unit[axis]);
        if (share > 0.0)
            limit = std::min(limit, axisLimits[axis] / share);
    }
    return limit;
}

// Highest squared speed through the corner from the previous block into one
// running along `unit`.
double MotionPlanner::JunctionSpeedSqr(const Point3 &unit) const
{
    const double cosTheta =
        -(previousUnit[0] * unit[0] + previousUnit[1] * unit[1] + previousUnit[2] * unit[2]);
    if (cosTheta > kStraightCosine)  // a reversal: through a stop
        return 0.0;
    if (cosTheta < -kStraightCosine)  // straight on: only the cruise speeds limit it
        return kUnlimited;
    Point3 bisector{unit[0] - previousUnit[0], unit[1] - previousUnit[1], unit[2] - previousUnit[2]};
    const double norm = std::sqrt(bisector[0] * bisector[0] + bisector[1] * bisector[1] + bisector[2] * bisector[2]);
    for (double &component : bisector)
        component /= norm;
    const double acceleration = LimitAlong(bisector, limits.acceleration, kUnlimited);
    const double sinHalf = std::sqrt(0.5 * (1.0 - cosTheta));
    return acceleration * limits.junctionDeviation * sinHalf / (1.0 - sinHalf);
}

void MotionPlanner::AddLinearMove(const Point3 &target, double feed, bool rapid)
{
    if (!IsFinite(target))
        return;
    const Point3 delta{target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    const double length = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    // Too short to move a step: the machine stays where it is, and the next
    // move starts from here.
    if (!(length >= kShortestMove))
        return;
    const Point3 unit{delta[0] / length, delta[1] / length, delta[2] / length};

    Block block;
    block.length = length;
    block.acceleration = LimitAlong(unit, limits.acceleration, kUnlimited);
    const double rapidRate = LimitAlong(unit, rateLimit, kUnlimited);
    if (rapid) {
        block.nominal = rapidRate;
    } else {
        const double asked = feed >= kMinimumFeed ? feed : kMinimumFeed;  // also for an undefined feed
        block.nominal = std::min(asked / 60.0, rapidRate);
    }
    const double junctionSqr = count == 0 ? 0.0 : JunctionSpeedSqr(unit);
    const double slowerCruise = std::min(block.nominal, previousNominal);
    block.maxEntrySqr = std::min(junctionSqr, slowerCruise * slowerCruise);
    block.entrySqr = 0.0;

    if (count == capacity)
        RetireOldest();
    ring[size_t((tail + count) % capacity)] = block;
    ++count;
    ++blocks;
    position = target;
    previousUnit = unit;
    previousNominal = block.nominal;
    Replan();
}

// Backward from the newest block, which must be able to stop at its end, then
// forward from the last block whose entry is final. Blocks up to `planned`
// cannot go faster: either they enter at their limit, or they accelerate all
// the way from a block that is final. So each pass stops there.
void MotionPlanner::Replan()
{
    const int newest = count - 1;
    if (newest <= planned)
        return;
    Block &last = At(newest);
    last.entrySqr = std::min(last.maxEntrySqr, 2.0 * last.acceleration * last.length);
    for (int k = newest - 1; k > planned; --k) {
        Block &block = At(k);
        const double reachable = At(k + 1).entrySqr + 2.0 * block.acceleration * block.length;
        block.entrySqr = std::min(block.maxEntrySqr, reachable);
    }
    for (int k = planned; k < newest; ++k) {
        const Block &block = At(k);
        Block &next = At(k + 1);
        if (block.entrySqr < next.entrySqr) {
            const double reachable = block.entrySqr + 2.0 * block.acceleration * block.length;
            if (reachable < next.entrySqr) {
                next.entrySqr = reachable;
                planned = k + 1;
            }
        }
        if (next.entrySqr == next.maxEntrySqr)
            planned = k + 1;
    }
}

// The oldest block runs: its entry is its predecessor's exit, its exit the
// planned entry of the block behind it.
void MotionPlanner::RetireOldest()
{
    const double exitSqr = count > 1 ? At(1).entrySqr : 0.0;
    retiredSeconds += BlockSeconds(At(0), exitSqr);
    tail = (tail + 1) % capacity;
    --count;
    planned = std::max(planned - 1, 0);
}

// Accelerate from the entry speed, cruise if the block is long enough to reach
// its cruise speed, decelerate to the exit speed.
double MotionPlanner::BlockSeconds(const Block &block, double exitSqr)
{
    const double a = block.acceleration;
    const double twiceA = 2.0 * a;
    const double nominalSqr = block.nominal * block.nominal;
    const double peakSqr = 0.5 * (twiceA * block.length + block.entrySqr + exitSqr);
    double peak = block.nominal;
    double cruise = 0.0;
    if (peakSqr < nominalSqr)
        peak = std::sqrt(peakSqr);
    else
        cruise = std::max(block.length - (2.0 * nominalSqr - block.entrySqr - exitSqr) / twiceA, 0.0);
    const double speedUp = std::max(peak - std::sqrt(block.entrySqr), 0.0);
    const double slowDown = std::max(peak - std::sqrt(exitSqr), 0.0);
    return (speedUp + slowDown) / a + cruise / block.nominal;
}

void MotionPlanner::Synchronize()
{
    while (count > 0)
        RetireOldest();
    tail = 0;
    planned = 0;
}

void MotionPlanner::Dwell(double seconds)
{
    Synchronize();
    if (seconds > 0.0 && std::isfinite(seconds))
        retiredSeconds += seconds;
}

double MotionPlanner::TotalSeconds() const
{
    double seconds = retiredSeconds;
    for (int k = 0; k < count; ++k)
        seconds += BlockSeconds(At(k), k + 1 < count ? At(k + 1).entrySqr : 0.0);
    return seconds;
}

void MotionPlanner::SetPosition(const Point3 &point)
{
    if (IsFinite(point))
        position = point;
}

} // namespace Gcode
