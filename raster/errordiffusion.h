#pragma once
// Black/white dithering by Atkinson's error diffusion (raster/dither.h). The picture becomes gray
// (11R + 16G + 5B) / 32, columns 0 and 1 white; then, top to bottom and left to
// right over all but the last two rows and columns, each pixel is set to black
// (gray < 127) or white and an eighth of its error (truncated towards zero) goes
// to the pixels (c+1, r), (c+2, r), (c-1, r+1), (c, r+1), (c+1, r+1) and
// (c, r+2). A share that takes a value past 0 or 255 stops there. The last two
// rows and columns stay gray. Any thread.

#include <QImage>

namespace Raster {

// Null, 1-bit and 8-bit indexed pictures are not dithered.
bool KeptAsItIs(const QImage &source);

// The dithered picture as opaque Format_RGB32, or `source` when KeptAsItIs.
QImage ErrorDiffused(const QImage &source);

} // namespace Raster
