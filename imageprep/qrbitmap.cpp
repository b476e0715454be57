#include "imageprep/qrbitmap.h"

#include <qrencode.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

const int kPixelsPerModule = 16;
const int kHeaderBytes = 54;

void PutLe16(uint8_t *at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void PutLe32(uint8_t *at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

// File header and information header of a top-down 24-bit BMP of side w.
std::vector<uint8_t> BmpHeader(int w)
{
    const uint32_t pixelBytes = uint32_t(3 * w) * uint32_t(w);
    std::vector<uint8_t> h(kHeaderBytes, 0);
    h[0] = 'B';
    h[1] = 'M';
    PutLe32(&h[2], pixelBytes + kHeaderBytes);
    PutLe32(&h[10], kHeaderBytes);
    PutLe32(&h[14], 40);
    PutLe32(&h[18], uint32_t(w));
    PutLe32(&h[22], uint32_t(-w)); // negative height: the first row is the top row
    PutLe16(&h[26], 1);
    PutLe16(&h[28], 24);
    return h; // compression, image size, resolutions and colours stay 0
}

// White pixels with a black 16 x 16 block for every dark module.
std::vector<uint8_t> ModulePixels(const QRcode &code)
{
    const int w = code.width * kPixelsPerModule;
    const size_t rowBytes = size_t(3 * w);
    std::vector<uint8_t> pixels(rowBytes * size_t(w), 255);
    for (int r = 0; r < code.width; ++r) {
        for (int c = 0; c < code.width; ++c) {
            if (!(code.data[r * code.width + c] & 1))
                continue;
            for (int py = 0; py < kPixelsPerModule; ++py) {
                uint8_t *row = pixels.data() + size_t(r * kPixelsPerModule + py) * rowBytes;
                std::fill_n(row + 3 * c * kPixelsPerModule, 3 * kPixelsPerModule, uint8_t(0));
            }
        }
    }
    return pixels;
}

} // namespace

void WriteQrBmp(const QByteArray &text, const QByteArray &fileName)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return;

    const std::vector<uint8_t> pixels = ModulePixels(*code);
    const std::vector<uint8_t> header = BmpHeader(code->width * kPixelsPerModule);

    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(reinterpret_cast<const char *>(header.data()), qint64(header.size()));
    file.write(reinterpret_cast<const char *>(pixels.data()), qint64(pixels.size()));
}
