#include "rasterscan.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

namespace {

// One byte per pixel of a row, in scan order: 1 where the pixel is dark
// (11R + 16G + 5B < 4096), else 0. Works on the channel bytes in 16 bits (the
// weighted sum is at most 8160) in a plain loop the compiler vectorises.
void DarkMask(const QRgb *pixels, int width, bool leftToRight, uchar *mask)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr int red = 2, green = 1, blue = 0;
#else
    constexpr int red = 1, green = 2, blue = 3;
#endif
    const uchar *bytes = reinterpret_cast<const uchar *>(pixels);
    for (int c = 0; c < width; ++c) {
        const uchar *p = bytes + 4 * c;
        const auto sum = static_cast<unsigned short>(11 * p[red] + 16 * p[green] + 5 * p[blue]);
        mask[c] = sum < 4096;
    }
    if (!leftToRight)
        std::reverse(mask, mask + width);
}

// Position of the first byte equal to `value` (0 or 1) in mask[from, size), or
// size. Runs are short in photographs, so eight mask bytes are tested at once.
inline int Find(const uchar *mask, int from, int size, uchar value)
{
    int i = from;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 flip = value ? 0 : Q_UINT64_C(0x0101010101010101);
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, mask + i, 8);
        word ^= flip;
        if (word != 0)
            return i + __builtin_ctzll(word) / 8;
    }
#endif
    for (; i < size; ++i)
        if (mask[i] == value)
            return i;
    return size;
}

// The black/white table over one row, run by run: a run of dark pixels opens
// with a switch-on group at its first pixel and closes with a switch-off group
// at the first light pixel after it, or with an edge group at the row's last
// pixel. A run that starts on the last pixel is closed there at once, so the
// laser is off during the travel to the next row.
void BlackWhiteRow(const uchar *mask, int width, bool leftToRight, RasterGroupSink &sink)
{
    auto column = [&](int i) { return leftToRight ? i : width - 1 - i; };
    int i = 0;
    while ((i = Find(mask, i, width, 1)) < width) {
        sink.Group(RasterGroup::SwitchOn, column(i), 0);
        const int end = Find(mask, i + 1, width, 0);
        if (end == width) {
            sink.Group(RasterGroup::Edge, column(width - 1), 0);
            return;
        }
        sink.Group(RasterGroup::SwitchOff, column(end), 0);
        i = end + 1;
    }
}

// The gray values of one row: the image's own bytes, or converted into `buffer`.
const uchar *GrayRow(const QImage &source, int row, std::vector<uchar> &buffer)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source.constScanLine(row);
    const QRgb *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(row));
    for (size_t c = 0; c < buffer.size(); ++c)
        buffer[c] = uchar(qGray(pixels[c]));
    return buffer.data();
}

struct GrayRun {
    bool laserOn = false;
    int gray = -1;
};

// One visited pixel of the gray table. Equal gray continues a run only while
// the laser is on: after a white pixel switched it off, the same gray starts a
// new run.
inline void GrayPixel(int gray, bool last, int column, GrayRun &run, RasterGroupSink &sink)
{
    if (gray == 255) {
        if (run.laserOn) {
            sink.Group(RasterGroup::SwitchOff, column, gray);
            run.laserOn = false;
        }
    } else if (last) {
        sink.Group(RasterGroup::GrayEdge, column, gray);
        run.laserOn = false;
    } else if (run.laserOn && gray == run.gray) {
        sink.ContinueRun(column);
    } else {
        sink.Group(run.laserOn ? RasterGroup::PowerChange : RasterGroup::GraySwitchOn, column, gray);
        run.laserOn = true;
        run.gray = gray;
    }
}

} // namespace

void ScanBlackWhite(const QImage &rgb32, int step, RasterGroupSink &sink)
{
    const int width = rgb32.width();
    const int height = rgb32.height();
    std::vector<uchar> mask(static_cast<size_t>(width));
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % 2 == 0;
        sink.BeginRow(int(row), leftToRight);
        DarkMask(reinterpret_cast<const QRgb *>(rgb32.constScanLine(int(row))), width, leftToRight,
                 mask.data());
        BlackWhiteRow(mask.data(), width, leftToRight, sink);
    }
}

void ScanGray(const QImage &source, int step, RasterGroupSink &sink)
{
    const int width = source.width();
    const int height = source.height();
    std::vector<uchar> buffer(source.format() == QImage::Format_Grayscale8 ? 0 : size_t(width));
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % (2 * qint64(step)) == 0;
        sink.BeginRow(int(row), leftToRight);
        const uchar *grays = GrayRow(source, int(row), buffer);
        GrayRun run;
        int lastVisited = -1;
        if (leftToRight) {
            for (qint64 c = 0; c < width; c += step) {
                GrayPixel(grays[c], c == width - 1, int(c), run, sink);
                lastVisited = int(c);
            }
        } else {
            for (qint64 c = width - 1; c >= 0; c -= step) {
                GrayPixel(grays[c], c == 0, int(c), run, sink);
                lastVisited = int(c);
            }
        }
        // The row's end was not visited: close the run where the scan stopped,
        // so the laser is off for the travel to the next row.
        if (run.laserOn)
            sink.Group(RasterGroup::GrayEdge, lastVisited, grays[lastVisited]);
    }
}
