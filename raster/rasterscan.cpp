#include "raster/rasterscan.h"

#include "common/vectorclones.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Raster {

int RowStep(double scale)
{
    const double quotient = 0.1 / scale;
    if (!std::isfinite(quotient) || quotient >= 2147483648.0 || quotient <= -2147483649.0)
        return 1;
    return std::max(int(std::trunc(quotient)), 1);
}

QImage OpaqueRgb32(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

QImage GrayScanSource(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return OpaqueRgb32(image);
}

} // namespace Raster

namespace RasterScanRows {

namespace {
// Where the channels of a 32-bit pixel lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int Red = 2, Green = 1, Blue = 0;
#else
constexpr int Red = 1, Green = 2, Blue = 3;
#endif

} // namespace

// The pixel loops work on the channel bytes in 16 bits (the weighted sum is at
// most 8160) and are kept plain so that the compiler vectorises them.
KESTROVA_VECTOR_CLONES void DarkMask(const QRgb *pixels, int width, uchar *mask)
{
    const uchar *__restrict bytes = reinterpret_cast<const uchar *>(pixels);
    uchar *__restrict out = mask;
    for (int c = 0; c < width; ++c) {
        const uchar *p = bytes + 4 * c;
        const auto sum = static_cast<unsigned short>(11 * p[Red] + 16 * p[Green] + 5 * p[Blue]);
        out[c] = sum < 4096;
    }
}

KESTROVA_VECTOR_CLONES void DarkMaskGray(const uchar *grays, int width, uchar *mask)
{
    const uchar *__restrict in = grays;
    uchar *__restrict out = mask;
    for (int c = 0; c < width; ++c)
        out[c] = in[c] < 128;
}

namespace {

// qGray of every pixel.
KESTROVA_VECTOR_CLONES void GrayBytes(const uchar *__restrict bytes, int width, uchar *__restrict out)
{
    for (int c = 0; c < width; ++c) {
        const uchar *p = bytes + 4 * c;
        out[c] = uchar(static_cast<unsigned short>(11 * p[Red] + 16 * p[Green] + 5 * p[Blue]) >> 5);
    }
}

} // namespace

const uchar *GrayRow(const QImage &source, int row, std::vector<uchar> &buffer)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source.constScanLine(row);
    buffer.resize(size_t(source.width()));
    GrayBytes(source.constScanLine(row), source.width(), buffer.data());
    return buffer.data();
}

} // namespace RasterScanRows
