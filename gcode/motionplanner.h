#pragma once
// Motion model of a GRBL-1.1-like machine, for running-time estimates.
//
// The machine runs straight blocks. Each block is limited per axis by a maximum
// rate and an acceleration (the limits along the block's direction follow from
// those of the axes), cruises at its feed or rapid rate, and passes a corner at
// the speed the junction deviation allows: v^2 = a * delta * sin(theta/2) /
// (1 - sin(theta/2)), theta the angle between the reversed incoming and the
// outgoing direction, a the acceleration limit along the corner's bisector.
// The machine looks ahead over a bounded buffer of blocks, as the firmware's
// planner does (a backward pass from the newest block, which must be able to
// stop, and a forward pass from the last block whose speed is final): a
// block's exit speed is planned knowing only the blocks buffered behind it
// when it starts to run (the sender keeps the buffer full; the firmware may
// still raise that speed while the block runs, which is not modelled). Speeds
// run in trapezoid or triangle profiles (constant acceleration, no jerk limit).
//
// Units: positions in mm, feeds and rates in mm/min, accelerations in mm/s^2,
// times in seconds. Costs O(1) per block (at most two passes over the buffer),
// without allocation after construction; moves from rest to rest (where the
// machine stops before and after) are timed in batches, which keeps the model
// cheap inside writers whose every laser switch stops the machine.
// One object, one thread; no failures: a limit that is not a positive number
// takes its default (a junction deviation of 0 stops at every corner), a move
// to a point that is not finite is ignored, a move shorter than kShortestMove
// adds nothing, a feed move at a feed of 0 or less (or undefined) is refused
// and adds nothing, and a feed below kMinimumFeed runs at it.

#include <array>
#include <cstddef>
#include <limits>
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
    // The same limits with Z's own rate (mm/min) and acceleration (mm/s^2); a
    // value that is not positive leaves Z as it is. (grbl's defaults for Z,
    // 500 mm/min and 10 mm/s^2, are far below X and Y's.)
    MotionLimits WithZ(double maxRateZ, double accelerationZ) const;
};

class MotionPlanner {
public:
    static constexpr double kMinimumFeed = 1.0;     // mm/min
    static constexpr double kShortestMove = 1e-6;   // mm

    explicit MotionPlanner(const MotionLimits &limits = MotionLimits());

    // Queues a straight move from the current position to `target` at `feed`
    // (mm/min) or, when `rapid`, at the machine's maximum rate (feed unused).
    void AddLinearMove(const Point3 &target, double feed, bool rapid)
    {
        const Point3 delta{target[0] - position[0], target[1] - position[1], target[2] - position[2]};
        const double lengthSqr = delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2];
        // Too short to move a step: the machine stays where it is, and the
        // next move starts from here. A target that is not finite (or a move
        // too long for its square to be) is not a move: NaN and infinity fail
        // here too.
        if (!(lengthSqr >= kShortestMove * kShortestMove && lengthSqr <= std::numeric_limits<double>::max()))
            return;
        // A feed move without a feed is refused by the firmware ("undefined
        // feed rate"): the machine stays.
        if (!rapid && !(feed > 0.0))
            return;
        position = target;
        ++blocks;
        if (count == 0 && !hasLone) {
            // Kept in the batch's next place, counted when the machine stops.
            const std::size_t i = std::size_t(batchCount);
            batchDx[i] = delta[0];
            batchDy[i] = delta[1];
            batchDz[i] = delta[2];
            batchLengthSqr[i] = lengthSqr;
            batchAsked[i] = AskedSpeed(feed, rapid);
            hasLone = true;
            return;
        }
        QueueMove(delta, lengthSqr, AskedSpeed(feed, rapid));
    }

    // The machine finishes every queued block and stands still.
    void Synchronize()
    {
        if (hasLone)  // the machine stood before the move and stops after it
            BatchLoneMove();
        else if (count > 0)
            RunQueue();
    }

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
        double twiceAL;      // (mm/s)^2: 2 a L, what the block can add to or take from a speed squared
    };

    static MotionLimits Usable(const MotionLimits &asked);
    // The block `offset` places after the oldest (offset < capacity).
    int Slot(int offset) const { return tail + offset < capacity ? tail + offset : tail + offset - capacity; }
    Block &At(int offset) { return ring[std::size_t(Slot(offset))]; }
    const Block &At(int offset) const { return ring[std::size_t(Slot(offset))]; }
    // A move that runs alone from rest to rest: while the machine stands, a
    // new move waits in the batch's next place; if the machine must stop after
    // it (the usual case where laser switches stop it) it joins the batch of
    // such moves, timed together; if another move follows first, it becomes a
    // planned block.
    static constexpr int kBatch = 256;

    static double AxisShare(const Point3 &delta, const Point3 &inverse);
    // mm/s; infinite for a rapid; a feed below the minimum (or undefined) runs at it.
    static double AskedSpeed(double feed, bool rapid)
    {
        if (rapid)
            return std::numeric_limits<double>::infinity();
        return (feed >= kMinimumFeed ? feed : kMinimumFeed) * (1.0 / 60.0);
    }
    void QueueMove(const Point3 &delta, double lengthSqr, double asked);
    void RunQueue();
    void PlanLoneMove();
    void BatchLoneMove()
    {
        hasLone = false;
        if (++batchCount == kBatch)
            TimeBatch();
    }
    void TimeBatch();
    double JunctionSpeedSqr(const Point3 &unit) const;
    void Replan();
    void RetireOldest();
    static double BlockSeconds(const Block &block, double exitSqr);

    MotionLimits limits;
    Point3 inverseRate{};          // s/mm per axis
    Point3 inverseAcceleration{};  // s^2/mm per axis
    int capacity;
    std::vector<Block> ring;
    int tail = 0;
    int count = 0;
    int planned = 0;  // entries of the blocks up to this offset are final

    Point3 position{0.0, 0.0, 0.0};
    Point3 previousUnit{0.0, 0.0, 0.0};  // direction of the newest block
    double previousNominal = 0.0;  // mm/s, of the newest block

    bool hasLone = false;  // a move waits in the batch's next place
    // The batch, one array per quantity so that timing it runs in vector lanes.
    std::array<double, kBatch> batchDx{}, batchDy{}, batchDz{}, batchLengthSqr{}, batchAsked{};
    int batchCount = 0;

    double retiredSeconds = 0.0;
    long long blocks = 0;
};

} // namespace Gcode
