#pragma once
// The scan offset calibration pattern: a column of short vertical lines, one
// below the other, each burnt in rows of both directions at the job's feed,
// the right-to-left rows of each line shifted by a trial offset of its own
// (from `fromMm` upwards by `stepMm`, top line first). Where the machine's lag
// is cancelled, both directions' rows lie on one another and the line's edges
// are straight; elsewhere they zigzag. A tick at the left marks the line of
// offset 0. The pattern is an ordinary black/white raster job: a picture, its
// pixel size and its raster settings (RasterOptions::offsetBandsMm).
// Units: mm. Pure functions, any thread.

#include "raster/rasteroptions.h"

#include <QImage>
#include <QSizeF>

namespace Raster {

struct OffsetPattern {
    double fromMm = -0.3;  // the top line's offset
    double stepMm = 0.05;  // from one line to the next
    int lines = 13;
    double intervalMm = 0.1;  // row spacing, and the picture's pixel size
    double lineWidthMm = 0.4;
    double lineHeightMm = 3;
    double gapMm = 1;  // between two lines
};

struct OffsetPatternJob {
    QImage picture;        // black lines on white
    double scale = 0;      // mm per pixel
    RasterOptions options; // the offsets by band; the job's overscan, or the automatic one where it has none
};

// The offset of line `line` (0 the top one).
double PatternOffset(const OffsetPattern &pattern, int line);

// The pattern as a raster job with the settings of `job` (its overscan; the
// dither, interval, direction and scan offset are the pattern's own).
OffsetPatternJob MakeOffsetPattern(const OffsetPattern &pattern, const RasterOptions &job);

// The pattern's size on the work area.
QSizeF PatternSize(const OffsetPattern &pattern);

}  // namespace Raster
