#pragma once
// Halftone cells: each whole 5 x 5 block of the picture is replaced by a black
// dot on white whose size follows the block's average gray (the mean of
// (11R + 16G + 5B) / 32, truncated). Blocks averaging 250 or 255, and the pixels
// past the last whole block, keep their colours. Any thread.

#include <QImage>

namespace Raster {

// Number of black pixels in a cell of this average, or -1 when the block keeps
// its pixels: 0 (251..254), 1 (190..249), 5 (130..189), 13 (70..129),
// 21 (10..69), 25 (0..9).
int HalftoneDots(int average);

// The halftone picture as Format_ARGB32; a null image gives a null image.
QImage HalftoneCells(const QImage &source);

} // namespace Raster
