#pragma once
// Packing a picture into libpotrace's bitmap: one bit per pixel, set for a dark
// pixel, the leftmost pixel in the most significant bit of each word. Scanline
// n of the bitmap is picture row n, so traced coordinates keep the picture's
// y-down orientation.

#include <potracelib.h>

#include <QImage>
#include <vector>

// Owns the words that a potrace_bitmap_t points into.
struct PackedBitmap {
    potrace_bitmap_t bitmap{};
    std::vector<potrace_word> words;
};

// A pixel is dark when its gray value, composited onto white by its alpha, is
// below 128. The picture must not be null.
void PackDarkPixels(const QImage &image, PackedBitmap &packed);
