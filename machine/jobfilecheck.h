#pragma once
// What a job file holds that must be known before it is streamed: the first
// line that only the house format writes (M106, M107, M0), the first that only
// grbl files write (an S word on a G0-G3 line, M3 or M4 with S, a "$" command),
// and whether it runs a laser (M4, or M3 in a file without Z words), which grbl
// burns safely only in laser mode ($32=1).
//
// Words are read as the machines read them: comments (";" to the line's end,
// "( )") and spaces are skipped, lower case is upper case, "M00" is M0. Lines
// are numbered from 1 as in an editor. One pass over the file in blocks of
// 1 MiB; any thread. A file that does not open reads as unreadable; `stop`
// ends the pass early (the facts are then incomplete).

#include <QString>

#include <atomic>

struct JobFileFacts {
    bool readable = false;
    qint64 houseLine = 0;  // 0: none
    QString houseText;
    qint64 grblLine = 0;   // 0: none
    QString grblText;
    bool dynamicLaser = false;  // M4
    bool constantSpindle = false; // M3
    bool zWords = false;

    bool RunsALaser() const { return dynamicLaser || (constantSpindle && !zWords); }
};

JobFileFacts CheckJobFile(const QString &path, const std::atomic<bool> &stop);
