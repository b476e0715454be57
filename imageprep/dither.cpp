#include "imageprep/dither.h"

#include <QDebug>

namespace {

QRgb *Pixel(QImage &image, int x, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
}

void AddError(QImage &image, int x, int y, int e)
{
    QRgb *p = Pixel(image, x, y);
    *p = qRgba(qBound(0, qRed(*p) + e, 255), qBound(0, qGreen(*p) + e, 255),
               qBound(0, qBlue(*p) + e, 255), qAlpha(*p));
}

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

    const int w = p.width();
    const int h = p.height();
    for (int y = 1; y <= h - 3; ++y) {
        for (int x = 1; x <= w - 4; ++x) {
            // The pixel decided now lies one row above y.
            QRgb *c = Pixel(p, x, y - 1);
            const int g = qGray(*c);
            int e;
            if (g < 127) {
                *c = qRgb(0, 0, 0);
                e = g / 8;
            } else {
                *c = qRgb(255, 255, 255);
                e = (g - 255) / 8;
            }
            AddError(p, x + 1, y - 1, e);
            AddError(p, x + 2, y - 1, e);
            AddError(p, x - 1, y, e);
            AddError(p, x, y, e);
            AddError(p, x + 1, y, e);
            AddError(p, x, y + 1, e);
        }
    }
    return p;
}
