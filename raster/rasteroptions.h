#pragma once
// The raster settings of one artwork: how its picture is prepared, dithered
// and scanned. One value per conversion (Bitmap2Gcode::SetOptions), nothing
// process-wide, so that artworks with their own settings can be converted
// side by side. The defaults write the files the converter always wrote.
//
// Units: mm. `tone` is applied where the picture is prepared (the threshold
// editor makes the working picture with it), before the threshold or the
// dither; the converter does the rest (raster/burnpicture.h for the picture,
// raster/rowplaces.h for the places of the moves).

#include "common/machinechoices.h"
#include "raster/dither.h"
#include "raster/tone.h"

#include <vector>

struct RasterOptions {
    Raster::Tone tone;
    // Black/white jobs: how the grays become black and white. Any kind but
    // the threshold dithers the picture at the burn resolution.
    Raster::DitherKind dither = Raster::DitherKind::Threshold;
    // Row spacing, and the pitch the picture is resampled to along the rows;
    // 0: the picture's own pixels, rows at least 0.1 mm apart.
    double intervalMm = 0;
    // Each burnt stretch of a row is entered and left over this distance
    // with the laser off, kept inside the work area; with `overscanAuto`, the
    // distance the machine needs to reach the burn feed (AutoOverscan).
    double overscanMm = 0;
    bool overscanAuto = false;
    bool unidirectional = false;  // every row burns left to right
    double scanOffsetMm = 0;      // added to X in right-to-left rows
    // The scan offset by bands of rows of the burn picture (the calibration
    // pattern, raster/offsetpattern.h): band b of offsetBandRows rows takes
    // offsetBandsMm[b], the last band every row below; none: scanOffsetMm.
    int offsetBandRows = 0;
    std::vector<double> offsetBandsMm;

    bool operator==(const RasterOptions &o) const
    {
        return tone == o.tone && dither == o.dither && intervalMm == o.intervalMm && overscanMm == o.overscanMm
            && overscanAuto == o.overscanAuto && unidirectional == o.unidirectional
            && scanOffsetMm == o.scanOffsetMm && offsetBandRows == o.offsetBandRows
            && offsetBandsMm == o.offsetBandsMm;
    }
    bool operator!=(const RasterOptions &o) const { return !(*this == o); }
};

namespace Raster {

// The ranges the command line and the window accept (the overscan and the
// scan offset as the machine's keys take them).
constexpr double kIntervalMin = 0.02, kIntervalMax = 5;  // mm
constexpr double kOverscanMax = MachineConfig::kOverscanMax;
constexpr double kScanOffsetMax = MachineConfig::kScanOffsetMax;

// The distance to reach `feed` (mm/min) from rest at `acceleration` (mm/s^2),
// v^2 / 2a, plus 0.5 mm: the automatic overscan.
inline double AutoOverscan(double feed, double acceleration)
{
    if (!(acceleration > 0) || !(feed > 0))
        return 0.5;
    const double v = feed / 60.0;
    return v * v / (2.0 * acceleration) + 0.5;
}

}  // namespace Raster
