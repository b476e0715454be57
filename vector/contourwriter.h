#pragma once
// Writer of the contour G-code file: the preamble that traces the job's frame
// twice and pauses, the header, one block per path with its flattened drawn
// points, and the ending. Machine coordinates in mm, feeds in mm/min.
//
// Keeps the working state of one run that the blocks share: the Z counter and
// the Z text of the last drawn point.
//
// Timing: the preamble and the header are read by `timer` as they go to the
// file (the file's reader); the path blocks and the ending tell its clock each
// line's effect directly, with the values their texts read as, so the time is
// the reader's to the bit. Where the header leaves the reader in other modes
// (G91, G20) or in an open line, or a fixed line would not read as a plain
// value, every line is read as text instead. Writes through the Gcode::Writer it is
// given; reports problems with single points as diagnostics and goes on.
// The lines that do not change during a run are composed once, at construction.
// One run, one thread.

#include "gcode/jobclock.h"
#include "gcode/linetimer.h"
#include "common/numbers.h"
#include "gcode/writer.h"
#include "vector/flatten.h"
#include "vector/segmenttable.h"
#include "vector/vectorparams.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

class ContourWriter {
public:
    // Without a timer the file is not timed; with one it is the file's reader.
    ContourWriter(Gcode::Writer &file, const VectorParams &params, const DrawingMapping &mapping,
                  Gcode::LineTimer *timer = nullptr);

    void WritePreamble();
    // In place of the preamble, for a layer of a file of several
    // (contourconversion.h): nothing, as every path starts with its own travel.
    void WriteLayerStart() {}
    void WriteHeader();
    // Writes the path with this index, marking its records as written. A
    // planned table's PathCut moves its heights: the plunge to cutZ and the
    // lift to liftZ (CNC), the points' Z by zOffset (laser) or by cutZ less
    // the parameters' cut height (CNC), on top of the format's Z counter.
    void WritePath(SegmentTable &table, int pathIndex);
    void WriteEnding();
    // In place of the ending, for a layer: what its ending does before the
    // footer (air assist off).
    void WriteLayerEnd();

private:
    // Fixed lines written many times per run. Short ones are copied in two
    // fixed 16-byte blocks; longer ones (only extreme feeds or heights make
    // them) by length.
    struct RepeatedText {
        static constexpr std::size_t kShort = 32;
        char blocks[kShort] = {};
        std::string text;
        void Assign(const std::string &lines);
        // Bytes PutTo may write.
        std::size_t Room() const { return text.size() > kShort ? text.size() : kShort; }
        // Writes the text (and scratch up to Room()); returns the text's end.
        char *PutTo(char *out) const
        {
            if (text.size() <= kShort) {
                std::memcpy(out, blocks, kShort / 2);
                std::memcpy(out + kShort / 2, blocks + kShort / 2, kShort / 2);
            } else {
                std::memcpy(out, text.data(), text.size());
            }
            return out + text.size();
        }
    };

    void TimeDirectlyFromHere();
    void StartLinesToClock(double printZValue);
    void EndLinesToClock(double travelZValue);
    // The start and end lines of a CNC path cut at other heights.
    void WriteCncStartLines(float cutZ);
    void WriteCncEndLines(float liftZ);
    void WriteFrameOnce();
    void WriteXY(const char *command, float x, float y, int decimals, const char *tail);
    void WritePathStart(float x0, float y0, float zOffset, const PathCut *cut);
    void WriteClosingMove(float x0, float y0, float zOffset);
    // Flattens the records of the path from record r on and writes their drawn
    // points, skipping those it cannot place; marks the records written.
    void WriteSegments(SegmentTable &table, std::size_t r, int pathIndex, float zOffset);

    Gcode::Writer &file_;
    const VectorParams &params_;
    const DrawingMapping &mapping_;
    Gcode::LineTimer *const timer_;
    Gcode::JobClock *clock_ = nullptr;  // while the lines are told to it directly
    // The values the laser-on line's power, the feeds and the CNC heights read as.
    double powerValue_ = 0.0, feedValue_, travelValue_, printZValue_, travelZValue_;
    bool pointLaser_ = false;  // the points have a laser-on line
    float zCounter_ = 0.0f;
    // The Z text of the last drawn point, kept while the text stays the same.
    double zKey_ = std::numeric_limits<double>::quiet_NaN();
    GcodeNumbers::PackedText zText_;
    bool zPacked_ = false;
    double zValue_ = 0.0;  // the value zText_ reads as

    RepeatedText pointPrefix_;  // laser-on line with its line end
    RepeatedText pointSuffix_;  // "G1 F%.1f " feed line with its line end
    RepeatedText startTravel_;  // " F%.1f" with the travel feed and the line end
    RepeatedText startLines_;   // lines after the G0 to a path start: laser on or spindle start
    RepeatedText endLines_;     // lines after every path
    std::size_t pointBytes_;    // most bytes one drawn point writes
    FlattenBuffer flatten_;
};
