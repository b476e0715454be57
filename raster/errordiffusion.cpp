#include "raster/errordiffusion.h"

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

    int &At(int c, int r) { return values[size_t(r) * size_t(width) + size_t(c)]; }

    void Add(int c, int r, int share)
    {
        if (c >= 0)
            At(c, r) = std::clamp(At(c, r) + share, 0, 255);
    }

    void Diffuse()
    {
        for (int r = 0; r + 2 < height; ++r) {
            for (int c = 0; c + 2 < width; ++c) {
                const int gray = At(c, r);
                const int level = gray < 127 ? 0 : 255;
                At(c, r) = level;
                const int share = (gray - level) / 8;
                Add(c + 1, r, share);
                Add(c + 2, r, share);
                Add(c - 1, r + 1, share);
                Add(c, r + 1, share);
                Add(c + 1, r + 1, share);
                Add(c, r + 2, share);
            }
        }
    }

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
    plane.Diffuse();
    return plane.ToImage();
}

} // namespace Raster
