#pragma once
// `kestrova --estimate FILE.gcode`: the running time of any G-code file on the
// machine of the Machine settings (Config.ini, overridden by --max-rate,
// --acceleration, --junction-deviation), by the same motion model that times
// every export (gcode/jobclock.h), so a file written here gets the time its
// export showed. The file is read as it streams, through the one G-code
// reader (gcode/gcodefile.h); it is not kept.
// Units: seconds; the limits in mm/min, mm/s^2 and mm. GUI or any thread.
// Failure: a file that cannot be opened or read to its end (a NUL byte, a
// device that does not end) gives no estimate and a message naming why;
// lines the firmware would refuse are counted and skipped, the first named.

#include "gcode/linereader.h"
#include "gcode/motionplanner.h"

#include <QString>

#include <optional>

namespace HeadlessEstimate {

struct FileEstimate {
    double seconds = 0;
    Gcode::ReadCounts counts;
    Gcode::ModalState end;  // in force after the last line
    double burnMm = 0;      // length of the moves that burn (Gcode::Burns)
};

std::optional<FileEstimate> EstimateFile(const QString &path, const Gcode::MotionLimits &limits,
                                         QString *error = nullptr);

// What the command line prints: the time as the export shows it, then the
// lines read and skipped in the words of --preview.
QString Report(const FileEstimate &estimate);

}  // namespace HeadlessEstimate
