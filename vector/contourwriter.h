#pragma once
// Writer of the contour G-code file: the preamble that traces the job's frame
// twice and pauses, the header, one block per path with its flattened drawn
// points, and the ending. Machine coordinates in mm, feeds in mm/min.
//
// Keeps the working state of one run that the blocks share: the Z counter, the
// last drawn point and the time estimate. Writes through the GcodeFile it is
// given; reports problems with single points as diagnostics and goes on.
// One run, one thread.

#include "flatten.h"
#include "gcodefile.h"
#include "segmenttable.h"
#include "vectorparams.h"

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
    void WriteFrameOnce();
    void WriteXY(const char *command, float x, float y, int decimals, const char *tail);
    void WriteDrawnPoint(const FlattenPoint &point, int position);
    void AddToZCounter() { zCounter_ = float(double(zCounter_) + 0.001); }

    GcodeFile &file_;
    const VectorParams &params_;
    const DrawingMapping &mapping_;
    float &estimate_;
    float zCounter_ = 0.0f;
    float lastX_, lastY_;
    // Short fixed lines of every drawn point, padded so they copy in whole blocks.
    struct PaddedText {
        static constexpr std::size_t kBlock = 32;
        char text[2 * kBlock] = {};
        std::size_t length = 0;
        void Assign(const std::string &line);
    };

    std::string feedLine_;  // "G1 F%.1f " with the feed
    PaddedText pointPrefix_;  // laser-on line with its line end, or nothing
    PaddedText pointSuffix_;  // feed line with its line end
    FlattenBuffer flatten_;
};
