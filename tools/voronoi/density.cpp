// Darkness map of the stippler.
#include "stippler.h"

#include <cmath>

DensityMap DensityFromImage(const QImage &image, int64_t maxPixels)
{
    DensityMap map;
    if (image.isNull())
        return map;
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    const int64_t pixels = int64_t(work.width()) * int64_t(work.height());
    if (pixels > maxPixels) {
        // Area goes with the square of the side, so a picture of 4 times maxPixels gets 0.5 per
        // side.
        const double shrink = std::sqrt(double(maxPixels) / double(pixels));
        const QSize size(qMax(1, int(work.width() * shrink)), qMax(1, int(work.height() * shrink)));
        work = work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The sides were cut to whole pixels, so each axis needs its own factor: 1001 shrunk by
        // 0.5 gives 500 and a factor of 2.002. StippleImage multiplies by these to return to
        // picture coordinates.
        map.scaleX = double(image.width()) / size.width();
        map.scaleY = double(image.height()) / size.height();
    }
    map.width = work.width();
    map.height = work.height();
    map.darkness.resize(size_t(map.width) * size_t(map.height));
    for (int y = 0; y < map.height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(work.constScanLine(y));
        float *out = map.darkness.data() + size_t(y) * size_t(map.width);
        for (int x = 0; x < map.width; ++x) {
            const QRgb p = row[x];
            // The weights add up to 32, so white stays exactly 255.
            const int gray = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
            const int alpha = qAlpha(p);
            // Blends over white: black at alpha 51 gives 204, a darkness of 0.2.
            const double onWhite = (gray * alpha + 255.0 * (255 - alpha)) / 255.0;
            out[x] = float(1.0 - onWhite / 255.0);
            map.totalDarkness += out[x];
        }
    }
    return map;
}
