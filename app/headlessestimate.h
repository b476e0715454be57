#pragma once
// `kestrova --estimate FILE.gcode`: the running time of any G-code file on the
// machine of the Machine settings (Config.ini, overridden by --max-rate,
// --acceleration, --junction-deviation), by the same motion model that times
// every export (gcode/jobclock.h), so a file written here gets the time its
// export showed. The file is read as it streams, in blocks; it is not kept.
// Units: seconds; the limits in mm/min, mm/s^2 and mm. GUI or any thread.
// Failure: a file that cannot be opened or read gives no estimate and a
// message; lines the firmware would refuse are counted and skipped.

#include "gcode/motionplanner.h"

#include <QString>

#include <optional>

namespace HeadlessEstimate {

struct FileEstimate {
    double seconds = 0;
    long long lines = 0;
    long long refusedLines = 0;
};

std::optional<FileEstimate> EstimateFile(const QString &path, const Gcode::MotionLimits &limits,
                                         QString *error = nullptr);

// What the command line prints: the time as the export shows it, then the
// line count (and the refused lines, when there are any).
QString Report(const FileEstimate &estimate);

}  // namespace HeadlessEstimate
