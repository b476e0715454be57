#include "gcode/jobclock.h"

namespace Gcode {

JobClock::JobClock(const MotionLimits &limits) : planner(limits) {}

void JobClock::ReturnHome(const Point3 &intermediate)
{
    Rapid(intermediate);
    ReturnHome();
}

void JobClock::ReturnHome() { Rapid({0.0, 0.0, 0.0}); }

} // namespace Gcode
