#include "app/headlessestimate.h"

#include "app/jobexport.h"
#include "gcode/linetimer.h"

#include <QFile>

#include <vector>

namespace HeadlessEstimate {

std::optional<FileEstimate> EstimateFile(const QString &path, const Gcode::MotionLimits &limits, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    Gcode::JobClock clock(limits);
    Gcode::LineTimer timer(clock);
    std::vector<char> block(std::size_t(1) << 20);
    for (;;) {
        const qint64 got = file.read(block.data(), qint64(block.size()));
        if (got < 0) {
            if (error)
                *error = file.errorString();
            return std::nullopt;
        }
        if (got == 0)
            break;
        timer.Read(block.data(), std::size_t(got));
    }
    timer.Finish();
    return FileEstimate{clock.Seconds(), timer.Lines(), timer.RefusedLines()};
}

QString Report(const FileEstimate &estimate)
{
    QString text = JobExport::FormatEstimatedTime(float(estimate.seconds)) + QLatin1Char('\n')
        + QStringLiteral("%1 lines").arg(estimate.lines);
    if (estimate.refusedLines > 0)
        text += QStringLiteral(", %1 of them not understood and skipped").arg(estimate.refusedLines);
    return text;
}

}  // namespace HeadlessEstimate
