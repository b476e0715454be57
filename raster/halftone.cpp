#include "raster/halftone.h"

namespace Raster {

int HalftoneDots(int average)
{
    if (average == 250 || average >= 255)
        return -1;
    if (average > 250)
        return 0;
    if (average >= 190)
        return 1;
    if (average >= 130)
        return 5;
    if (average >= 70)
        return 13;
    if (average >= 10)
        return 21;
    return 25;
}

namespace {

// An ARGB32 picture as a plane of gray values; decided pixels become opaque
// black or white.
struct ArgbPlane {
    QImage &image;
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    int Gray(int c, int r) const { return qGray(reinterpret_cast<const QRgb *>(image.constScanLine(r))[c]); }
    void Decide(int c, int r, int level)
    {
        reinterpret_cast<QRgb *>(image.scanLine(r))[c] = qRgba(level, level, level, 255);
    }
};

} // namespace

QImage HalftoneCells(const QImage &source)
{
    if (source.isNull())
        return QImage();
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    ArgbPlane plane{image};
    HalftoneBlocks(plane);
    return image;
}

} // namespace Raster
