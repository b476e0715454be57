#include "gcode/motionplanner.h"

#include "common/vectorclones.h"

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

MotionLimits MotionLimits::WithZ(double maxRateZ, double accelerationZ) const
{
    MotionLimits limits = *this;
    if (maxRateZ > 0)
        limits.maxRate[2] = maxRateZ;
    if (accelerationZ > 0)
        limits.acceleration[2] = accelerationZ;
    return limits;
}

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
    for (size_t axis = 0; axis < 3; ++axis) {
        inverseRate[axis] = 60.0 / limits.maxRate[axis];
        inverseAcceleration[axis] = 1.0 / limits.acceleration[axis];
    }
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

// max(|delta_axis| * inverse_axis): the share of the most limited axis.
double MotionPlanner::AxisShare(const Point3 &delta, const Point3 &inverse)
{
    return std::max({std::fabs(delta[0]) * inverse[0], std::fabs(delta[1]) * inverse[1],
                     std::fabs(delta[2]) * inverse[2]});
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
    // The acceleration limit along the corner's bisector, as along a move.
    const Point3 bisector{unit[0] - previousUnit[0], unit[1] - previousUnit[1], unit[2] - previousUnit[2]};
    const double norm = std::sqrt(bisector[0] * bisector[0] + bisector[1] * bisector[1] + bisector[2] * bisector[2]);
    const double acceleration = norm / AxisShare(bisector, inverseAcceleration);
    const double sinHalf = std::sqrt(0.5 * (1.0 - cosTheta));
    return acceleration * limits.junctionDeviation * sinHalf / (1.0 - sinHalf);
}

// A move while the machine runs (or after a waiting one): a planned block.
void MotionPlanner::QueueMove(const Point3 &delta, double lengthSqr, double asked)
{
    if (hasLone)
        PlanLoneMove();

    // The limits along the move: the axis that would exceed its own limit
    // first sets it, limit = length / max(|delta_axis| / limit_axis).
    const double length = std::sqrt(lengthSqr);
    Block block;
    block.length = length;
    block.acceleration = length / AxisShare(delta, inverseAcceleration);
    block.nominal = std::min(asked, length / AxisShare(delta, inverseRate));
    const double inverseLength = 1.0 / length;
    const Point3 unit{delta[0] * inverseLength, delta[1] * inverseLength, delta[2] * inverseLength};
    const double junctionSqr = JunctionSpeedSqr(unit);
    const double slowerCruise = std::min(block.nominal, previousNominal);
    block.maxEntrySqr = std::min(junctionSqr, slowerCruise * slowerCruise);
    block.entrySqr = 0.0;
    block.twiceAL = 2.0 * block.acceleration * block.length;

    if (count == capacity)
        RetireOldest();
    At(count) = block;
    ++count;
    previousUnit = unit;
    previousNominal = block.nominal;
    Replan();
}

// The waiting move is followed by another: it starts the look-ahead from rest.
void MotionPlanner::PlanLoneMove()
{
    hasLone = false;
    const std::size_t i = std::size_t(batchCount);
    const Point3 delta{batchDx[i], batchDy[i], batchDz[i]};
    const double length = std::sqrt(batchLengthSqr[i]);
    Block block;
    block.length = length;
    block.acceleration = length / AxisShare(delta, inverseAcceleration);
    block.nominal = std::min(batchAsked[i], length / AxisShare(delta, inverseRate));
    block.maxEntrySqr = 0.0;
    block.entrySqr = 0.0;
    block.twiceAL = 2.0 * block.acceleration * block.length;
    At(0) = block;
    count = 1;
    planned = 0;
    const double inverseLength = 1.0 / length;
    previousUnit = {delta[0] * inverseLength, delta[1] * inverseLength, delta[2] * inverseLength};
    previousNominal = block.nominal;
}

namespace {

// Seconds of a move by (dx, dy, dz) from rest to rest. With the shares
// sA = max |d_axis| / a_axis and sR = max |d_axis| / rate_axis, the move's
// acceleration is a = L / sA and its rate L / sR at most; it runs at
// v = min(asked, L / sR). A move too short to reach v (L * a < v^2) takes
// 2 * sqrt(L / a) = 2 * sqrt(sA); a longer one v / a + L / v.
inline double RestToRestSeconds(double dx, double dy, double dz, double lengthSqr, double asked,
                                const Point3 &inverseRate, const Point3 &inverseAcceleration)
{
    const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
    const double sA = std::max(std::max(ax * inverseAcceleration[0], ay * inverseAcceleration[1]),
                               az * inverseAcceleration[2]);
    const double sR = std::max(std::max(ax * inverseRate[0], ay * inverseRate[1]), az * inverseRate[2]);
    const double length = std::sqrt(lengthSqr);
    const double v = std::min(asked, length / sR);
    const double triangle = 2.0 * std::sqrt(sA);
    const double trapezoid = v * sA / length + length / v;
    return lengthSqr < v * v * sA ? triangle : trapezoid;
}

// Built twice, plain and for AVX2 (four lanes instead of two), picked when
// the program is loaded; AVX2 alone adds no fused multiply-add, so the results
// are the same. Both outcomes are worked out for every move, so the loop runs
// in vector lanes.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(KESTROVA_THREAD_SANITIZER)
__attribute__((target_clones("avx2", "default")))
#endif
void RestToRestBatch(const double *dx, const double *dy, const double *dz, const double *lengthSqr,
                     const double *asked, int n, const Point3 &inverseRate, const Point3 &inverseAcceleration,
                     double *seconds)
{
    for (int i = 0; i < n; ++i)
        seconds[i] = RestToRestSeconds(dx[i], dy[i], dz[i], lengthSqr[i], asked[i], inverseRate, inverseAcceleration);
}

} // namespace

// The sum is formed in order.
void MotionPlanner::TimeBatch()
{
    std::array<double, kBatch> seconds;
    const int n = batchCount;
    RestToRestBatch(batchDx.data(), batchDy.data(), batchDz.data(), batchLengthSqr.data(), batchAsked.data(), n,
                    inverseRate, inverseAcceleration, seconds.data());
    for (int i = 0; i < n; ++i)
        retiredSeconds += seconds[size_t(i)];
    batchCount = 0;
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
    // Each pass carries the speed it has just set in a register: reading it
    // back from the block would put a store and a load on the chain.
    Block &last = At(newest);
    double nextEntry = std::min(last.maxEntrySqr, last.twiceAL);
    last.entrySqr = nextEntry;
    for (int k = newest - 1; k > planned; --k) {
        Block &block = At(k);
        nextEntry = std::min(block.maxEntrySqr, nextEntry + block.twiceAL);
        block.entrySqr = nextEntry;
    }
    double entry = At(planned).entrySqr;
    for (int k = planned; k < newest; ++k) {
        const Block &block = At(k);
        Block &next = At(k + 1);
        double nextSqr = next.entrySqr;
        if (entry < nextSqr) {
            const double reachable = entry + block.twiceAL;
            if (reachable < nextSqr) {
                nextSqr = reachable;
                next.entrySqr = reachable;
                planned = k + 1;
            }
        }
        if (nextSqr == next.maxEntrySqr)
            planned = k + 1;
        entry = nextSqr;
    }
}

// The oldest block runs: its entry is its predecessor's exit, its exit the
// planned entry of the block behind it.
void MotionPlanner::RetireOldest()
{
    if (batchCount > 0)  // the batch ran before
        TimeBatch();
    const double exitSqr = count > 1 ? At(1).entrySqr : 0.0;
    retiredSeconds += BlockSeconds(At(0), exitSqr);
    tail = tail + 1 == capacity ? 0 : tail + 1;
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

void MotionPlanner::RunQueue()
{
    while (count > 0)
        RetireOldest();
    tail = 0;
    planned = 0;
}

void MotionPlanner::Dwell(double seconds)
{
    Synchronize();
    TimeBatch();
    if (seconds > 0.0 && std::isfinite(seconds))
        retiredSeconds += seconds;
}

double MotionPlanner::TotalSeconds() const
{
    double seconds = retiredSeconds;
    for (int i = 0; i < batchCount; ++i)
        seconds += RestToRestSeconds(batchDx[size_t(i)], batchDy[size_t(i)], batchDz[size_t(i)],
                                     batchLengthSqr[size_t(i)], batchAsked[size_t(i)], inverseRate,
                                     inverseAcceleration);
    const int waiting = batchCount + (hasLone ? 1 : 0);
    for (int i = batchCount; i < waiting; ++i)
        seconds += RestToRestSeconds(batchDx[size_t(i)], batchDy[size_t(i)], batchDz[size_t(i)],
                                     batchLengthSqr[size_t(i)], batchAsked[size_t(i)], inverseRate,
                                     inverseAcceleration);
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
