#pragma once
// Motion model of a GRBL-1.1-like machine, for running-time estimates.
//
// The machine runs straight blocks. Each block is limited per axis by a maximum
// rate and an acceleration (the limits along the block's direction follow from
// those of the axes), cruises at its feed or rapid rate, and passes a corner at
// the speed the junction deviation allows: v^2 = a * delta * sin(theta/2) /
// (1 - sin(theta/2)), theta the angle between the reversed incoming and the
// outgoing direction, a the acceleration limit along the corner's bisector.
// The machine looks ahead over a bounded buffer of blocks: a block's exit speed
// is planned knowing only the blocks buffered behind it, the newest of them
// ending at rest. Speeds run in trapezoid or triangle profiles (constant
// acceleration, no jerk limit).
//
// Units: positions in mm, feeds and rates in mm/min, accelerations in mm/s^2,
// times in seconds. Costs O(1) per block (at most two passes over the buffer),
// without allocation after construction. One object, one thread; no failures:
// a limit that is not a positive number takes its default (a junction
// deviation of 0 stops at every corner), a move to a point that is not finite
// is ignored, a move shorter than kShortestMove adds nothing, and a feed below
// kMinimumFeed runs at it.

#include <array>
#include <cstddef>
#include <vector>

namespace Gcode {

using Point3 = std::array<double, 3>;  // X, Y, Z in mm

struct MotionLimits {
    Point3 maxRate{6000.0, 6000.0, 6000.0};    // mm/min per axis
    Point3 acceleration{500.0, 500.0, 500.0};  // mm/s^2 per axis
    double junctionDeviation = 0.01;           // mm
    int bufferBlocks = 15;  // blocks held for look-ahead (GRBL: a ring of 16, one kept free)

    // Every axis with the same rate and acceleration.
    static MotionLimits Uniform(double maxRate, double acceleration, double junctionDeviation);
};

class MotionPlanner {
public:
    static constexpr double kMinimumFeed = 1.0;     // mm/min
    static constexpr double kShortestMove = 1e-6;   // mm

    explicit MotionPlanner(const MotionLimits &limits = MotionLimits());

    // Queues a straight move from the current position to `target` at `feed`
    // (mm/min) or, when `rapid`, at the machine's maximum rate (feed unused).
    void AddLinearMove(const Point3 &target, double feed, bool rapid);

    // The machine finishes every queued block and stands still.
    void Synchronize();

    // Synchronizes, then waits `seconds` (a negative or undefined time waits 0).
    void Dwell(double seconds);

    // Seconds of everything queued so far, as if the machine ran it to a stop
    // now (the queue is left as it is).
    double TotalSeconds() const;

    const Point3 &Position() const { return position; }
    // Sets the position without moving (after a synchronize, as a coordinate
    // change needs).
    void SetPosition(const Point3 &point);

    long long BlockCount() const { return blocks; }
    const MotionLimits &Limits() const { return limits; }

private:
    struct Block {
        double length;       // mm
        double acceleration; // mm/s^2 along the block
        double nominal;      // mm/s, cruise speed
        double maxEntrySqr;  // (mm/s)^2: junction, this and the previous cruise speed
        double entrySqr;     // (mm/s)^2, planned
    };

    static MotionLimits Usable(const MotionLimits &asked);
    Block &At(int offset) { return ring[std::size_t((tail + offset) % capacity)]; }
    const Block &At(int offset) const { return ring[std::size_t((tail + offset) % capacity)]; }
    double LimitAlong(const Point3 &unit, const Point3 &axisLimits, double limit) const;
    double JunctionSpeedSqr(const Point3 &unit) const;
    void Replan();
    void RetireOldest();
    static double BlockSeconds(const Block &block, double exitSqr);

    MotionLimits limits;
    Point3 rateLimit{};  // mm/s per axis
    int capacity;
    std::vector<Block> ring;
    int tail = 0;
    int count = 0;
    int planned = 0;  // entries of the blocks up to this offset are final

    Point3 position{0.0, 0.0, 0.0};
    Point3 previousUnit{0.0, 0.0, 0.0};
    double previousNominal = 0.0;  // mm/s, of the newest block

    double retiredSeconds = 0.0;
    long long blocks = 0;
};

} // namespace Gcode
