#include "machine/resumepoint.h"

#include "gcode/gcodefile.h"

#include <QFile>

#include <algorithm>

ResumePoint FindResumePoint(const QString &path, qint64 line, const std::atomic<bool> &stop)
{
    ResumePoint point;
    QFile file(path);
    if (!Gcode::OpenForReading(file, nullptr))
        return point;
    Gcode::GcodeFile gcode(&file);
    Gcode::TextLine text;
    Gcode::Block block;
    while (gcode.Counts().lines + 1 < line && !stop.load(std::memory_order_relaxed) && gcode.NextLine(text)) {
        if (!gcode.Read(text, block) || !block.Moves())
            continue;
        if (block.from[2] != block.to[2] || (block.words & Gcode::kWordZ)) {
            point.highestZ = point.zMoved ? std::max({point.highestZ, block.from[2], block.to[2]})
                                          : std::max(block.from[2], block.to[2]);
            point.zMoved = true;
        }
    }
    point.state = gcode.State();
    point.lines = gcode.Counts().lines;
    point.reached = gcode.Counts().lines + 1 >= line && gcode.NextLine(text);
    return point;
}
