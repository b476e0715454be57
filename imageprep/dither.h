#pragma once
// The dither effect: Atkinson error diffusion (raster/dither.h) to black and white. Pure
// function, any thread. Pictures of 1 bit or 8-bit indexed colours, and null
// pictures, come back unchanged; others are read as 32-bit pixels. Only rows
// 0 ... height-4 and columns 1 ... width-4 become black or white; the rest of
// the picture stays gray (or, in the last two rows and columns, in colour).
// Error shares that would take a channel outside 0 ... 255 are clamped.

#include <QImage>

QImage AtkinsonDither(const QImage &source);
