#include "raster/offsetpattern.h"

#include <cmath>

namespace Raster {

namespace {

// The pattern in pixels: the tick (2 mm and 1 mm of space) left of the lines.
struct Layout {
    int tick, space, lineWidth, lineHeight, band;
};

Layout LayoutOf(const OffsetPattern &pattern)
{
    auto pixels = [&](double mm) { return std::max(1, int(std::lround(mm / pattern.intervalMm))); };
    return {pixels(2), pixels(1), pixels(pattern.lineWidthMm), pixels(pattern.lineHeightMm),
            pixels(pattern.lineHeightMm) + pixels(pattern.gapMm)};
}

}  // namespace

double PatternOffset(const OffsetPattern &pattern, int line)
{
    return pattern.fromMm + line * pattern.stepMm;
}

QSizeF PatternSize(const OffsetPattern &pattern)
{
    const Layout l = LayoutOf(pattern);
    return QSizeF((l.tick + l.space + l.lineWidth) * pattern.intervalMm,
                  (l.band * (pattern.lines - 1) + l.lineHeight) * pattern.intervalMm);
}

OffsetPatternJob MakeOffsetPattern(const OffsetPattern &pattern, const RasterOptions &job)
{
    const Layout l = LayoutOf(pattern);
    const int lines = std::max(pattern.lines, 1);
    OffsetPatternJob made;
    made.scale = pattern.intervalMm;
    made.picture = QImage(l.tick + l.space + l.lineWidth, l.band * (lines - 1) + l.lineHeight, QImage::Format_RGB32);
    made.picture.fill(Qt::white);
    // The line of offset 0, or the one nearest it, gets the tick.
    int zero = 0;
    for (int k = 0; k < lines; ++k)
        if (std::abs(PatternOffset(pattern, k)) < std::abs(PatternOffset(pattern, zero)))
            zero = k;
    for (int k = 0; k < lines; ++k) {
        const int top = k * l.band;
        for (int r = top; r < top + l.lineHeight; ++r) {
            QRgb *row = reinterpret_cast<QRgb *>(made.picture.scanLine(r));
            for (int c = l.tick + l.space; c < made.picture.width(); ++c)
                row[c] = qRgb(0, 0, 0);
            const bool tick = k == zero && std::abs(r - (top + l.lineHeight / 2)) <= 1;
            for (int c = 0; tick && c < l.tick; ++c)
                row[c] = qRgb(0, 0, 0);
        }
        made.options.offsetBandsMm.push_back(PatternOffset(pattern, k));
    }
    made.options.offsetBandRows = l.band;
    made.options.overscanMm = job.overscanMm;
    made.options.overscanAuto = job.overscanAuto || !(job.overscanMm > 0);
    return made;
}

}  // namespace Raster
