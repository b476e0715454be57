#include "gcode/jobclock.h"

namespace Gcode {

JobClock::JobClock(const MotionLimits &limits) : planner(limits) {}

void JobClock::SpindleSpeed(double value, bool onFeedMove)
{
    if (value == speed)
        return;
    if (state != SpindleState::Off && !(laserMode && onFeedMove))
        planner.Synchronize();
    speed = value;
}

void JobClock::Spindle(SpindleState next)
{
    if (next == state)
        return;
    planner.Synchronize();
    state = next;
}

void JobClock::ReturnHome(const Point3 &intermediate)
{
    Rapid(intermediate);
    ReturnHome();
}

void JobClock::ReturnHome() { Rapid({0.0, 0.0, 0.0}); }

} // namespace Gcode
