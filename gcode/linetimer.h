#pragma once
// G-code timed line by line on a JobClock, as a GRBL-1.1-like firmware runs
// it: the estimate of any G-code file (--estimate, the streamer's measuring
// pass), and of the lines a writer composes as whole texts (headers, path
// starts, endings). The lines are read by the one reader (gcode/linereader.h);
// BlockClock carries out its blocks on the clock.
//
// Units: mm, mm/min, seconds. Text may arrive in pieces of any size.
// Positions and the feed are taken from the clock whenever text arrives, so
// lines read here and moves a writer tells the clock directly may follow each
// other; the modes (G0/G1, G90/G91, G20/G21, G92) are the reader's, and a
// writer's direct moves are absolute mm. One object, one thread; no failures
// beyond the refused lines.

#include "gcode/jobclock.h"
#include "gcode/linereader.h"

#include <cstddef>
#include <string>

namespace Gcode {

// What the firmware does with one block, on the clock: the feed, the power
// (and the stops it makes), the laser or spindle, the dwell, the move (arcs
// as their chords), the pause; "$H" and "$32". Also sums the length of the
// moves that burn (Burns), in X and Y.
class BlockClock {
public:
    explicit BlockClock(JobClock &clock) : clock(clock) {}
    void Run(const Block &block);
    double BurnMillimetres() const { return burnMm; }

private:
    JobClock &clock;
    double burnMm = 0;
};

class LineTimer {
public:
    explicit LineTimer(JobClock &clock);

    void Read(const char *text, std::size_t size);
    void Read(const std::string &text) { Read(text.data(), text.size()); }
    // Reads a last line that has no line end.
    void Finish();

    // A line has begun and not ended yet.
    bool Pending() const { return lines.Pending(); }

    // Axis words are read as absolute mm (G90, G21, no G92 offset): a
    // writer's direct moves and its lines then mean the same.
    bool AbsoluteMillimetres() const;

    JobClock &Clock() { return clock; }
    int Motion() const { return reader.State().motion; }  // the modal G0 to G3
    long long Lines() const { return reader.Counts().lines; }
    long long RefusedLines() const { return reader.Counts().skipped; }
    const ReadCounts &Counts() const { return reader.Counts(); }
    const ModalState &State() const { return reader.State(); }
    double BurnMillimetres() const { return runner.BurnMillimetres(); }

private:
    void Take(const TextLine &line);
    void FollowDirectMoves();

    JobClock &clock;
    TextLines lines;
    LineReader reader;
    BlockClock runner;
    Block block;
    bool following = false;  // the clock's position and feed below are known
    Point3 clockAt{0.0, 0.0, 0.0};  // the clock's position after the lines read last
    double clockFeed = 0;
};

} // namespace Gcode
