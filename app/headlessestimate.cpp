#include "app/headlessestimate.h"

#include "app/jobexport.h"
#include "gcode/gcodefile.h"
#include "gcode/linetimer.h"

#include <QFile>

namespace HeadlessEstimate {

std::optional<FileEstimate> EstimateFile(const QString &path, const Gcode::MotionLimits &limits, QString *error)
{
    QFile file(path);
    QString why;
    if (!Gcode::OpenForReading(file, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    Gcode::JobClock clock(limits);
    Gcode::BlockClock runner(clock);
    Gcode::GcodeFile gcode(&file);
    Gcode::Block block;
    while (gcode.Next(block))
        runner.Run(block);
    if (gcode.Stopped() != Gcode::ReadStop::None) {
        if (error)
            *error = gcode.StopText();
        return std::nullopt;
    }
    return FileEstimate{clock.Seconds(), gcode.Counts(), gcode.State(), runner.BurnMillimetres()};
}

QString Report(const FileEstimate &estimate)
{
    return JobExport::FormatEstimatedTime(float(estimate.seconds)) + QLatin1Char('\n')
        + Gcode::DescribeCounts(estimate.counts);
}

}  // namespace HeadlessEstimate
