#include "imageprep/dither.h"

#include "raster/dither.h"

#include <QDebug>

namespace {

QRgb *Pixel(QImage &image, int x, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
}

// The working picture as a plane for the Atkinson pass: a share goes to each
// colour channel of a pixel, clamped, so the last two rows and columns keep
// their colours.
struct ColourPlane {
    QImage &image;
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    int Gray(int x, int y) { return qGray(*Pixel(image, x, y)); }
    void Decide(int x, int y, int level) { *Pixel(image, x, y) = qRgb(level, level, level); }
    void Add(int x, int y, int e)
    {
        QRgb *p = Pixel(image, x, y);
        *p = qRgba(qBound(0, qRed(*p) + e, 255), qBound(0, qGreen(*p) + e, 255),
                   qBound(0, qBlue(*p) + e, 255), qAlpha(*p));
    }
};

// Every pixel above the last two rows and left of the last two columns becomes
// the opaque gray of its colour.
void GrayAllButLastTwo(QImage &image)
{
    for (int y = 0; y <= image.height() - 3; ++y) {
        for (int x = 0; x <= image.width() - 3; ++x) {
            const int g = qGray(*Pixel(image, x, y));
            *Pixel(image, x, y) = qRgb(g, g, g);
        }
    }
}

} // namespace

QImage AtkinsonDither(const QImage &source)
{
    if (source.isNull() || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB || source.format() == QImage::Format_Indexed8)
        return source;
    qDebug() << QStringLiteral("format = %1").arg(int(source.format()));

    const bool is32Bit =
        source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32;
    QImage p = is32Bit ? source.copy() : source.convertToFormat(QImage::Format_ARGB32);
    GrayAllButLastTwo(p);

    // The pixels decided are those of rows 0 ... height-4, columns 1 ... width-4.
    ColourPlane plane{p};
    Raster::AtkinsonPass pass;
    pass.lastRow = p.height() - 4;
    pass.firstColumn = 1;
    pass.lastColumn = p.width() - 4;
    pass.threshold = 127;
    Raster::Atkinson(plane, pass);
    return p;
}
