#pragma once
// Drawings the vector benchmarks make for themselves, the same every run, and
// the job they convert them with.

#include "vector/pathorder.h"
#include "vector/vectorparams.h"

#include <QByteArray>

#include <cmath>

namespace benchdrawings {

// The whole work area, 1200 mm/min drawing and 3000 mm/min travel at laser
// power 200, in the nearest path order; no progress lines.
inline VectorParams BenchParams()
{
    VectorParams params;
    params.width = 170;
    params.height = 200;
    params.feedSpeed = 1200;
    params.travelSpeed = 3000;
    params.SetLaserPower(200);
    params.diagnostics = nullptr;
    return params;
}

// Small closed outlines on a jittered grid, in row order as a tracer emits them.
inline QByteArray TracedLikeDrawing(int columns, int rows)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"170mm\" "
                     "height=\"200mm\" viewBox=\"0 0 1700 2000\">\n<g fill=\"none\" stroke=\"#000000\">\n";
    ParkMillerRandom random;
    random.Seed(4242);
    const double cellW = 1700.0 / columns, cellH = 2000.0 / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double cx = (c + 0.5) * cellW, cy = (r + 0.5) * cellH;
            const int corners = 6 + int(random.Uniform() * 6);
            svg += "<polygon points=\"";
            for (int k = 0; k < corners; ++k) {
                const double a = 2 * M_PI * k / corners;
                const double radius = 0.25 * cellW * (0.6 + 0.4 * random.Uniform());
                svg += QByteArray::number(cx + radius * std::cos(a), 'f', 2) + ','
                    + QByteArray::number(cy + radius * std::sin(a), 'f', 2) + ' ';
            }
            svg += "\"/>\n";
        }
    }
    return svg + "</g>\n</svg>\n";
}

}  // namespace benchdrawings
