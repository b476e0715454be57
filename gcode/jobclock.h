#pragma once
// Running time of a job as a GRBL-1.1-like firmware runs it: the firmware's
// handling of feeds, the laser or spindle and pauses, over the motion model of
// gcode/motionplanner.h. A writer calls it once per command in the order it
// writes them, and the file estimate (app/headlessestimate.h) calls it the
// same way for every line it reads, so both reach the same time.
//
// Where the firmware waits for motion to end (the machine stops):
// - a change of the spindle state (M3, M4, M5, and the laser commands M106 /
//   M107 of the specified dialect, which switch the laser as M3 / M5 do);
// - a change of the power S while the spindle or laser is on, except on a
//   feed move in laser mode ($32=1: GRBL changes the power on the fly);
// - a dwell (which then waits its time), a program pause or end (M0, M1, M2,
//   M30: the operator's wait is not counted).
// G0 runs at the machine's maximum rate whatever F says; G1 at the modal F,
// set by an F word on any line. A return home (G28) runs as rapid moves to the
// intermediate point and to the machine origin; the job starts at the origin.
//
// Units: mm, mm/min, seconds. One object, one thread; no failures (see the
// motion model for moves it ignores).

#include "gcode/motionplanner.h"

namespace Gcode {

enum class SpindleState { Off, Clockwise, Dynamic, Fan };  // M5/M107, M3, M4, M106

class JobClock {
public:
    explicit JobClock(const MotionLimits &limits = MotionLimits());

    void SetLaserMode(bool on) { laserMode = on; }  // $32; on unless told otherwise
    bool LaserMode() const { return laserMode; }

    void Feed(double mmPerMinute) { feed = mmPerMinute; }
    double ModalFeed() const { return feed; }
    void Rapid(const Point3 &target) { planner.AddLinearMove(target, feed, true); }
    void Linear(const Point3 &target) { planner.AddLinearMove(target, feed, false); }

    // An S value; `onFeedMove` when it stands on a G1 line with axis words.
    void SpindleSpeed(double value, bool onFeedMove)
    {
        if (value == speed)
            return;
        if (state != SpindleState::Off && !(laserMode && onFeedMove))
            planner.Synchronize();
        speed = value;
    }
    void Spindle(SpindleState next)
    {
        if (next == state)
            return;
        planner.Synchronize();
        state = next;
    }
    SpindleState State() const { return state; }

    // "M106 S<power>" and "M107" as one call each.
    void LaserOn(double power)
    {
        SpindleSpeed(power, false);
        Spindle(SpindleState::Fan);
    }
    void LaserOff() { Spindle(SpindleState::Off); }

    void Dwell(double seconds) { planner.Dwell(seconds); }
    void ProgramStop() { planner.Synchronize(); }  // M0, M1, M2, M30
    void WaitForMotion() { planner.Synchronize(); }

    // G28 with axis words: through `intermediate` (the current position with
    // the named axes replaced), then to the origin. ReturnHome() without words.
    void ReturnHome(const Point3 &intermediate);
    void ReturnHome();

    const Point3 &Position() const { return planner.Position(); }
    double Seconds() const { return planner.TotalSeconds(); }
    MotionPlanner &Planner() { return planner; }
    const MotionPlanner &Planner() const { return planner; }

private:
    MotionPlanner planner;
    double feed = 0.0;
    double speed = 0.0;
    SpindleState state = SpindleState::Off;
    bool laserMode = true;
};

} // namespace Gcode
