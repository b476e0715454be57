#include "imageprep/potracebitmap.h"

#include <climits>

namespace {

const int kWordBits = int(sizeof(potrace_word) * CHAR_BIT);

bool IsDark(QRgb p)
{
    const int gray = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
    const int alpha = qAlpha(p);
    // Composite onto white: transparent pixels read as light.
    const int onWhite = (gray * alpha + 255 * (255 - alpha)) / 255;
    return onWhite < 128;
}

} // namespace

void PackDarkPixels(const QImage &image, PackedBitmap &packed)
{
    // RGB32 pixels carry alpha 0xFF, so both 32-bit formats are read as they are.
    const bool is32Bit = image.format() == QImage::Format_ARGB32 ||
                         image.format() == QImage::Format_RGB32;
    const QImage in = is32Bit ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int w = in.width();
    const int h = in.height();
    const int wordsPerLine = (w + kWordBits - 1) / kWordBits;
    packed.words.assign(size_t(wordsPerLine) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        potrace_word *line = packed.words.data() + size_t(y) * size_t(wordsPerLine);
        for (int x = 0; x < w; ++x) {
            if (IsDark(row[x]))
                line[x / kWordBits] |= potrace_word(1) << (kWordBits - 1 - x % kWordBits);
        }
    }
    packed.bitmap.w = w;
    packed.bitmap.h = h;
    packed.bitmap.dy = wordsPerLine;
    packed.bitmap.map = packed.words.data();
}
