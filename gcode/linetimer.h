#pragma once
// Reads G-code text line by line into a JobClock, as a GRBL-1.1-like firmware
// would run it: the estimate of any G-code file, and of the lines a writer
// composes as whole texts (headers, path starts, endings).
//
// Understood: G0, G1, G2/G3 (in the XY plane, centre by I J or radius R, cut
// into chords that stay within 0.002 mm of the arc), G4 P (seconds), G17-G19,
// G20/G21, G28 (through the point its axis words name), G90/G91, G92, F, S,
// M0/M1/M2/M30, M3/M4/M5, M106/M107, "$32=0"/"$32=1" (laser mode) and "$H"
// (homing: the machine stands at the origin after it). Comments (";" to the
// line's end, "( )") and spaces are skipped, lower case is read as upper case.
// A line with a word that is not a letter followed by a finite number is
// skipped whole and counted, as the firmware refuses it; other letters and
// codes are read and have no effect on the time. G2/G3 outside the XY plane
// run as a straight move to their end point.
//
// Units: mm (inches after G20 are converted), mm/min, seconds. Text may arrive
// in pieces of any size; a line ends at "\n" ("\r" counts as a space); a line
// longer than kMaxLineBytes is refused, so memory stays bounded whatever the
// text holds.
// Positions are taken from the clock, so lines read here and moves a writer
// tells the clock directly may follow each other; the modes (G0/G1, G90/G91,
// G20/G21) are this reader's, and a writer's direct moves are absolute mm.
// One object, one thread; no failures beyond the refused lines.

#include "gcode/jobclock.h"

#include <cstddef>
#include <string>

namespace Gcode {

// The value the reader takes from a number's text ("12.5", "-0.001", "+3"):
// correctly rounded, whatever the locale; NaN when it is not a number. A writer
// that times its own moves uses it on the texts it writes, so that its
// estimate is the reader's to the bit.
double NumberValue(const char *text, std::size_t size);

class LineTimer {
public:
    explicit LineTimer(JobClock &clock);

    void Read(const char *text, std::size_t size);
    void Read(const std::string &text) { Read(text.data(), text.size()); }
    // Reads a last line that has no line end.
    void Finish();

    // Lines longer than this are refused whole, without being kept.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    // A line has begun and not ended yet.
    bool Pending() const { return !pending.empty() || overlong; }

    // Axis words are read as absolute mm (G90, G21): a writer's direct moves
    // and its lines then mean the same.
    bool AbsoluteMillimetres() const { return !incremental && !inches; }

    JobClock &Clock() { return clock; }
    int Motion() const { return motion; }  // the modal G0 to G3
    long long Lines() const { return lines; }
    long long RefusedLines() const { return refused; }

private:
    struct Words;
    void Line(const char *begin, const char *end);
    void System(const std::string &line);
    void Run(const Words &words);
    Point3 Target(const Words &words) const;
    bool Arc(const Words &words, const Point3 &target, bool clockwise);

    JobClock &clock;
    std::string pending;
    std::string cleaned;  // the current line without spaces and comments
    bool overlong = false;  // in a line longer than kMaxLineBytes
    int motion = 0;                    // modal G0, G1, G2 or G3
    int plane = 17;
    bool incremental = false;
    bool inches = false;
    long long lines = 0;
    long long refused = 0;
};

} // namespace Gcode
