#pragma once
// Dithers: a gray picture made black and white for a black/white engraving.
//
// Every kind reads 8-bit gray values (0 black ... 255 white) and writes 0 or
// 255. A pixel burns when it ends black.
// - threshold: black below 128 (what the black/white scan does anyway);
// - floyd, jarvis, stucki, sierra: error diffusion with the kernels of
//   Floyd-Steinberg (/16), Jarvis-Judice-Ninke (/48), Stucki (/42) and Sierra's
//   three-row filter (/32), serpentine (odd rows run right to left, with the
//   kernel mirrored). A pixel's value is its gray plus the shares it was given,
//   each share weight * error exact in integers and their sum divided by the
//   kernel's divisor once, rounded half up; it turns black below 128, and its
//   error (value - 0 or value - 255, values not clamped) is shared out;
//   shares that fall outside the picture are dropped;
// - atkinson: Atkinson's pattern (Atkinson() below), serpentine, black below
//   128: an eighth of the error, truncated towards zero, to each of six
//   neighbours, so a quarter of it is let go;
// - bayer: ordered dither with the 8 x 8 Bayer matrix M: black where
//   gray < 4 M + 2;
// - halftone: 5 x 5 halftone cells (raster/halftone.h), then the threshold
//   for the pixels the cells leave alone.
// Pure functions, any thread.

#include <QImage>
#include <QString>

#include <cstdlib>

namespace Raster {

enum class DitherKind { Threshold, Floyd, Jarvis, Stucki, Atkinson, Sierra, Bayer, Halftone };

// The kinds' names as the command line and Config.ini take them ("threshold",
// "floyd", "jarvis", "stucki", "atkinson", "sierra", "bayer", "halftone").
QString DitherName(DitherKind kind);
bool ParseDither(const QString &text, DitherKind &kind);
// Every kind, in the order above.
constexpr DitherKind kDitherKinds[] = {DitherKind::Threshold, DitherKind::Floyd,    DitherKind::Jarvis,
                                       DitherKind::Stucki,    DitherKind::Atkinson, DitherKind::Sierra,
                                       DitherKind::Bayer,     DitherKind::Halftone};

// Dithers a Format_Grayscale8 picture in place (other formats are left alone).
void Dither(QImage &gray, DitherKind kind);

// Atkinson's error diffusion over any plane of gray values, as the effects
// window, GrayScalePicture and the atkinson dither run it. The pixels of rows
// firstRow ... lastRow and columns firstColumn ... lastColumn are decided in
// row order: black (0) when the gray is below `threshold`, else white (255);
// error / 8, truncated towards zero, is added to (c+1, r), (c+2, r),
// (c-1, r+1), (c, r+1), (c+1, r+1) and (c, r+2), mirrored in x on the rows a
// serpentine pass runs right to left (every second row from firstRow); shares
// outside the plane are dropped.
// Plane: int Width(), int Height(), int Gray(c, r), void Decide(c, r, level),
// void Add(c, r, share) (the plane keeps its values in range).
struct AtkinsonPass {
    int firstRow = 0, lastRow = -1;
    int firstColumn = 0, lastColumn = -1;
    int threshold = 128;
    bool serpentine = false;
};

template <class Plane>
void Atkinson(Plane &plane, const AtkinsonPass &pass)
{
    static constexpr int kShares[6][2] = {{1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}};
    const int width = plane.Width(), height = plane.Height();
    for (int r = pass.firstRow; r <= pass.lastRow; ++r) {
        const bool back = pass.serpentine && (r - pass.firstRow) % 2 == 1;
        const int dir = back ? -1 : 1;
        for (int i = pass.firstColumn; i <= pass.lastColumn; ++i) {
            const int c = back ? pass.lastColumn - (i - pass.firstColumn) : i;
            const int gray = plane.Gray(c, r);
            const int level = gray < pass.threshold ? 0 : 255;
            plane.Decide(c, r, level);
            const int share = (gray - level) / 8;
            if (share == 0)
                continue;
            for (const auto &to : kShares) {
                const int x = c + dir * to[0], y = r + to[1];
                if (x >= 0 && x < width && y < height)
                    plane.Add(x, y, share);
            }
        }
    }
}

}  // namespace Raster
