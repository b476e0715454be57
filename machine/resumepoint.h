#pragma once
// Where a job resumes at line `line` of its file: the state that line runs in
// (the modes, F, S, the laser or spindle, and the position where the line
// before it ended), read by the one G-code reader (gcode/linereader.h), and
// what the lines before it did with Z: whether they moved it, and the highest
// Z they reached (a CNC tool is lifted there before it travels to the start).
//
// Units: mm, absolute in the job's own frame (as its first line starts: the
// reader's machine coordinates; G92 offsets resolved, kept in state.offset).
// Any thread; one pass over the file up to the line, in 1 MiB chunks; `stop`
// ends it early.

#include "gcode/linereader.h"

#include <QString>

#include <atomic>

struct ResumePoint {
    Gcode::ModalState state;
    bool zMoved = false;    // a line before it moved Z
    double highestZ = 0;    // the highest Z before it
    bool reached = false;   // the file has the line
    qint64 lines = 0;       // lines read before it (the file's count when not reached)
};

ResumePoint FindResumePoint(const QString &path, qint64 line, const std::atomic<bool> &stop);
