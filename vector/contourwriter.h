#pragma once
// Writer of the contour G-code file: the preamble that traces the job's frame
// twice and pauses, the header, one block per path with its flattened drawn
// points, and the ending. Machine coordinates in mm, feeds in mm/min.
//
// Keeps the working state of one run that the blocks share: the Z counter, the
// last drawn point and the time estimate. Writes through the GcodeFile it is
// given; reports problems with single points as diagnostics and goes on.
// The lines that do not change during a run are composed once, at construction.
// One run, one thread.

#include "flatten.h"
#include "gcodefile.h"
#include "movetime.h"
#include "segmenttable.h"
#include "vectorparams.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

class ContourWriter {
public:
    // estimate receives the drawing time of every drawn point, in seconds.
    ContourWriter(GcodeFile &file, const VectorParams &params, const DrawingMapping &mapping, float &estimate);

    void WritePreamble();
    void WriteHeader();
    // Writes the path with this index, marking its records as written.
    void WritePath(SegmentTable &table, int pathIndex);
    void WriteEnding();

private:
    // Fixed text padded so it can be copied in whole 16-byte blocks.
    struct PaddedText {
        static constexpr std::size_t kBlock = 16;
        static constexpr std::size_t kCapacity = 4 * kBlock;
        char text[kCapacity + kBlock] = {};
        std::size_t length = 0;
        void Assign(const std::string &lines);
        // Copies the text in whole blocks: out must be writable up to the next
        // block boundary past the text. Returns the text's end.
        char *PutTo(char *out) const
        {
            if (length <= 2 * kBlock) {
                std::memcpy(out, text, kBlock);
                std::memcpy(out + kBlock, text + kBlock, kBlock);
            } else {
                for (std::size_t i = 0; i < length; i += kBlock)
                    std::memcpy(out + i, text + i, kBlock);
            }
            return out + length;
        }
    };

    void WriteFrameOnce();
    void WriteXY(const char *command, float x, float y, int decimals, const char *tail);
    void WritePathStart(float x0, float y0);
    void WriteClosingMove(float x0, float y0);
    // Flattens the records of the path from record r on and writes their drawn
    // points, skipping those it cannot place; marks the records written.
    // Returns the record after the path's last.
    std::size_t WriteSegments(SegmentTable &table, std::size_t r, int pathIndex);

    GcodeFile &file_;
    const VectorParams &params_;
    const DrawingMapping &mapping_;
    float &estimate_;
    const MoveTimer timer_;
    float zCounter_ = 0.0f;
    float lastX_, lastY_;
    // The Z text of the last drawn point, kept while the text stays the same.
    double zKey_ = std::numeric_limits<double>::quiet_NaN();
    PackedText zText_;
    bool zPacked_ = false;

    PaddedText pointPrefix_;  // laser-on line with its line end, or nothing
    PaddedText pointSuffix_;  // "G1 F%.1f " feed line with its line end
    std::string startTravel_; // " F%.1f" with the travel feed and the line end
    std::string startLines_;  // lines after the G0 to a path start: laser on or spindle start
    std::string endLines_;    // lines after every path
    FlattenBuffer flatten_;
};
