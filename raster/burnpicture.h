#pragma once
// The picture as a raster export burns it, and the grid it is burnt on.
//
// Without an interval, and for a black/white job without a dither, the
// picture is scanned as it is: every step-th row (and, in grays, column), rows
// at least 0.1 mm apart (raster/rasterscan.h). Otherwise its grays
// ((11R + 16G + 5B) / 32, transparent parts over white) are resampled by area
// averaging to the interval (or to the step's pitch) along both axes, dithered
// for a black/white job, and every row and column of that is scanned.
//
// Units: mm per pixel. Pure functions, any thread.

#include "raster/rasteroptions.h"

#include <QImage>

namespace Raster {

struct BurnPicture {
    QImage image;  // as ScanBlackWhite or ScanGray take it
    double pitch;  // mm from pixel edge to pixel edge of `image`
    int step;      // rows (and gray columns) visited
};

// `picture` placed at `scale` mm per pixel. A burn picture would be larger
// than kMaxBurnPixels is resampled to a coarser pitch that fits.
BurnPicture PrepareBurn(const QImage &picture, double scale, const RasterOptions &options, bool gray);

constexpr double kMaxBurnPixels = 120e6;

// The pixels of a burn picture that the scan visits, one a pixel: every
// step-th row, and of a gray job every step-th column.
QImage BurntPixels(const BurnPicture &burn, bool gray);

// The grays of a picture: an 8-bit gray picture as it is, any other as
// (11R + 16G + 5B) / 32 with transparent parts over white.
QImage GrayOf(const QImage &picture);

// An 8-bit gray picture at `scale` mm per pixel resampled to `pitch`: each
// new pixel is the mean of the picture over its square, weighted by how much
// of each pixel it covers (parts past the picture's edges do not count),
// rounded half up. The size is round(size * scale / pitch), at least 1 x 1.
QImage AreaAveraged(const QImage &gray, double scale, double pitch);

}  // namespace Raster
