#include "raster/errordiffusion.h"

#include "raster/dither.h"

#include <algorithm>
#include <vector>

namespace Raster {

namespace {

// Every pixel stays a gray (v, v, v) throughout, since each share goes to all
// three channels alike; so the work is done on one gray value per pixel.
class GrayPlane {
public:
    explicit GrayPlane(const QImage &argb)
        : width(argb.width()), height(argb.height()), values(size_t(width) * size_t(height))
    {
        for (int r = 0; r < height; ++r) {
            const QRgb *pixels = reinterpret_cast<const QRgb *>(argb.constScanLine(r));
            for (int c = 0; c < width; ++c)
                At(c, r) = c < 2 ? 255 : qGray(pixels[c]);
        }
    }

    int Width() const { return width; }
    int Height() const { return height; }
    int Gray(int c, int r) { return At(c, r); }
    void Decide(int c, int r, int level) { At(c, r) = level; }
    void Add(int c, int r, int share) { At(c, r) = std::clamp(At(c, r) + share, 0, 255); }

    QImage ToImage() const
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int r = 0; r < height; ++r) {
            QRgb *pixels = reinterpret_cast<QRgb *>(image.scanLine(r));
            const int *row = values.data() + size_t(r) * size_t(width);
            for (int c = 0; c < width; ++c)
                pixels[c] = qRgb(row[c], row[c], row[c]);
        }
        return image;
    }

private:
    int &At(int c, int r) { return values[size_t(r) * size_t(width) + size_t(c)]; }

    int width, height;
    std::vector<int> values;
};

} // namespace

bool KeptAsItIs(const QImage &source)
{
    switch (source.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return true;
    default:
        return source.isNull();
    }
}

QImage ErrorDiffused(const QImage &source)
{
    if (KeptAsItIs(source))
        return source;
    GrayPlane plane(source.convertToFormat(QImage::Format_ARGB32));
    AtkinsonPass pass;
    pass.lastRow = plane.Height() - 3;
    pass.lastColumn = plane.Width() - 3;
    pass.threshold = 127;
    Atkinson(plane, pass);
    return plane.ToImage();
}

} // namespace Raster
