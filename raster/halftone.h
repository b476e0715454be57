#pragma once
// Halftone cells: each whole 5 x 5 block of the picture is replaced by a black
// dot on white whose size follows the block's average gray (the mean of
// (11R + 16G + 5B) / 32, truncated). Blocks averaging 250 or 255, and the pixels
// past the last whole block, keep their colours. Any thread.

#include <QImage>

#include <cstdlib>

namespace Raster {

// Number of black pixels in a cell of this average, or -1 when the block keeps
// its pixels: 0 (251..254), 1 (190..249), 5 (130..189), 13 (70..129),
// 21 (10..69), 25 (0..9).
int HalftoneDots(int average);

// Whether pixel (i, j) of a 5 x 5 cell, (2, 2) its centre, is black in a cell
// of `dots` black pixels.
inline bool IsHalftoneDot(int dots, int i, int j)
{
    const int distance = std::abs(i - 2) + std::abs(j - 2);
    switch (dots) {
    case 0: return false;
    case 1: return distance == 0;
    case 5: return distance <= 1;
    case 13: return distance <= 2;
    case 21: return !(std::abs(i - 2) == 2 && std::abs(j - 2) == 2);
    default: return true;
    }
}

// The cells over any plane of gray values (Plane: int Width(), int Height(),
// int Gray(c, r), void Decide(c, r, level) with level 0 or 255).
template <class Plane>
void HalftoneBlocks(Plane &plane)
{
    constexpr int kCell = 5;
    for (int by = 0; by < plane.Height() / kCell; ++by) {
        for (int bx = 0; bx < plane.Width() / kCell; ++bx) {
            int sum = 0;
            for (int i = 0; i < kCell; ++i)
                for (int j = 0; j < kCell; ++j)
                    sum += plane.Gray(bx * kCell + j, by * kCell + i);
            const int dots = HalftoneDots(sum / (kCell * kCell));
            if (dots < 0)
                continue;
            for (int i = 0; i < kCell; ++i)
                for (int j = 0; j < kCell; ++j)
                    plane.Decide(bx * kCell + j, by * kCell + i, IsHalftoneDot(dots, i, j) ? 0 : 255);
        }
    }
}

// The halftone picture as Format_ARGB32; a null image gives a null image.
QImage HalftoneCells(const QImage &source);

} // namespace Raster
