#include "imageprep/threshold.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

const QRgb kTransparentWhite = 0x00FFFFFFu;
const QRgb kOpaqueBlack = 0xFF000000u;
const QRgb kOpaqueWhite = 0xFFFFFFFFu;

// The picture's pixels as 32-bit ARGB values to read: RGB32 pixels carry
// alpha 0xFF, so both 32-bit formats are read as they are, without a copy.
QImage As32BitPixels(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Calls work(firstRow, endRow) for bands of rows that together cover 0 ... rows.
// Large pictures are shared out to a few threads (the threshold slider applies
// on every move, and one core cannot keep up with the memory traffic); the call
// returns when every band is done.
void ForEachRowBand(int rows, int64_t pixels, const std::function<void(int, int)> &work)
{
    const int64_t kPixelsPerThread = 1 << 18;
    const int threads = int(std::min<int64_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                               std::max<int64_t>(1, pixels / kPixelsPerThread)}));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work, int(int64_t(rows) * i / threads), int(int64_t(rows) * (i + 1) / threads));
    work(0, rows / threads);
    for (std::thread &t : helpers)
        t.join();
}

// Applies pixelRule to every pixel of the 32-bit copy of source.
template <typename Rule>
QImage MapPixels(const QImage &source, Rule pixelRule)
{
    const QImage in = As32BitPixels(source);
    if (in.isNull())
        return QImage();
    QImage out(in.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return QImage();
    // Row addresses are taken here, once: the threads must not call scanLine(),
    // which touches the image's shared state.
    const uchar *inBits = in.constBits();
    uchar *outBits = out.bits();
    const qsizetype inStride = in.bytesPerLine();
    const qsizetype outStride = out.bytesPerLine();
    const int w = in.width();
    ForEachRowBand(in.height(), int64_t(w) * in.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(inBits + y * inStride);
            QRgb *dst = reinterpret_cast<QRgb *>(outBits + y * outStride);
            for (int x = 0; x < w; ++x)
                dst[x] = pixelRule(src[x]);
        }
    });
    return out;
}

struct NeighbourWeight {
    int dx, dy;
    double weight;
};

// The 36 offsets that BorderFilter looks at, each weighted 3.030039172 x distance.
std::vector<NeighbourWeight> BorderNeighbours()
{
    static const int offsets[][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {1, 2},
                                     {2, 1}, {2, 2}, {3, 0}, {0, 3}, {1, 3}, {3, 1}};
    std::vector<NeighbourWeight> list;
    for (const auto &o : offsets) {
        const double weight = 3.030039172 * std::sqrt(double(o[0] * o[0] + o[1] * o[1]));
        for (int sx : {1, -1}) {
            for (int sy : {1, -1}) {
                if ((o[0] == 0 && sx < 0) || (o[1] == 0 && sy < 0))
                    continue; // (0, d) and (d, 0) have only two signed forms each
                list.push_back({sx * o[0], sy * o[1], weight});
            }
        }
    }
    return list;
}

// True when no pixel of a 32-bit ARGB picture lets the background show.
bool IsOpaqueArgb32(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

} // namespace

QImage ThresholdImage(const QImage &source, int t)
{
    // g <= t  <=>  11 R + 16 G + 5 B < 32 (t + 1); a fully transparent black pixel
    // (weighted sum below 32, alpha 0) is background. Branch-free so the loop
    // vectorises.
    const uint32_t limit = uint32_t(32 * (qBound(-1, t, 255) + 1));
    return MapPixels(source, [limit](QRgb p) -> QRgb {
        const uint32_t sum = ((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5;
        const uint32_t dark = uint32_t(sum < limit) & ~(uint32_t(sum < 32) & uint32_t(p < 0x01000000u));
        return dark ? kOpaqueBlack : kTransparentWhite;
    });
}

int OtsuThreshold(const QImage &source)
{
    const QImage in = As32BitPixels(source);
    std::array<int64_t, 256> histogram{};
    for (int y = 0; y < in.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                ++histogram[size_t(PixelGray(row[x]))];
        }
    }
    int64_t total = 0;
    double totalSum = 0;
    for (int g = 0; g < 256; ++g) {
        total += histogram[size_t(g)];
        totalSum += double(g) * double(histogram[size_t(g)]);
    }
    // Between-class variance (up to the constant factor 1 / total^2) of the
    // split dark = {g <= t}, light = {g > t}.
    double best = 0;
    int first = -1;
    int last = -1;
    int64_t darkCount = 0;
    double darkSum = 0;
    for (int t = 0; t < 255; ++t) {
        darkCount += histogram[size_t(t)];
        darkSum += double(t) * double(histogram[size_t(t)]);
        const int64_t lightCount = total - darkCount;
        if (darkCount == 0 || lightCount == 0)
            continue;
        const double difference = darkSum * double(lightCount) - (totalSum - darkSum) * double(darkCount);
        const double variance = difference * difference / (double(darkCount) * double(lightCount));
        if (variance > best * (1 + 1e-12)) {
            best = variance;
            first = last = t;
        } else if (variance >= best * (1 - 1e-12) && first >= 0) {
            last = t;
        }
    }
    return first < 0 ? 127 : (first + last) / 2;
}

int DarkestGray(const QImage &source)
{
    const QImage in = As32BitPixels(source);
    uint32_t darkest = 32 * 256;
    for (int y = 0; y < in.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const QRgb p = row[x];
            const uint32_t sum = ((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5;
            if (sum < darkest && !(sum < 32 && p < 0x01000000u))
                darkest = sum;
        }
    }
    return int(darkest / 32);
}

QImage InvertedThreshold(const QImage &source, int t)
{
    return MapPixels(source, [t](QRgb p) { return PixelGray(p) < t ? kOpaqueWhite : kOpaqueBlack; });
}

QImage BorderFilter(const QImage &image)
{
    const QImage in = As32BitPixels(image);
    if (in.isNull())
        return QImage();
    static const std::vector<NeighbourWeight> neighbours = BorderNeighbours();
    const int w = in.width();
    const int h = in.height();
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (src[x] < 0xFFC8C8C8u) {
                dst[x] = kOpaqueBlack;
                continue;
            }
            double blackWeight = 0.0;
            for (const NeighbourWeight &n : neighbours) {
                const int nx = x + n.dx;
                const int ny = y + n.dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                if (reinterpret_cast<const QRgb *>(in.constScanLine(ny))[nx] == kOpaqueBlack)
                    blackWeight += n.weight;
            }
            dst[x] = blackWeight > 5.0 ? kOpaqueWhite : kOpaqueBlack;
        }
    }
    return out;
}

QImage GrayscaleOnWhite(const QImage &source)
{
    // An opaque picture in an alpha format (as the editor holds every picture)
    // converts directly: laying it onto white would change no pixel.
    if (source.isNull() || !source.hasAlphaChannel()
        || (source.format() == QImage::Format_ARGB32 && IsOpaqueArgb32(source)))
        return source.convertToFormat(QImage::Format_Grayscale8);
    // Fully transparent pixels are usually stored as black; converted as they
    // are, the whole background would come out black and be engraved.
    QImage onWhite(source.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, source);
    painter.end();
    return onWhite.convertToFormat(QImage::Format_Grayscale8);
}

QImage AdaptiveThreshold(const QImage &source)
{
    const QImage in = As32BitPixels(source);
    if (in.isNull())
        return QImage();
    const int w = in.width();
    const int h = in.height();
    // integral(x, y): sum of the gray values of all pixels with column <= x, row <= y.
    std::vector<int64_t> integral(size_t(w) * size_t(h));
    std::vector<int> gray(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        int64_t rowSum = 0;
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            gray[i] = PixelGray(src[x]);
            rowSum += gray[i];
            integral[i] = rowSum + (y > 0 ? integral[i - size_t(w)] : 0);
        }
    }
    auto at = [&](int x, int y) { return integral[size_t(y) * size_t(w) + size_t(x)]; };

    const int s = int(w * 0.125) / 2;
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const int y1 = std::max(y - s, 0);
        const int y2 = std::min(y + s, h - 1);
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x1 = std::max(x - s, 0);
            const int x2 = std::min(x + s, w - 1);
            const int64_t count = int64_t(x2 - x1) * int64_t(y2 - y1);
            const int64_t sum = at(x2, y2) - at(x1, y2) - at(x2, y1) + at(x1, y1);
            const int64_t g = gray[size_t(y) * size_t(w) + size_t(x)];
            dst[x] = g * count < int64_t(double(sum) * 0.85) ? kOpaqueBlack : kOpaqueWhite;
        }
    }
    return out;
}
