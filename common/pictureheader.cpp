#include "common/pictureheader.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace PictureHeader {
namespace {

// A size from two header fields; invalid unless both are positive and fit.
QSize Stated(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return QSize();
    return QSize(int(width), int(height));
}

qint64 CeilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// a * b, or the largest qint64 where that overflows (a header may state any
// numbers; the least size then exceeds every file).
qint64 Times(qint64 a, qint64 b)
{
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

// ---- JPEG ----------------------------------------------------------------

bool IsFrameMarker(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The least bytes of a frame's scans: a sequential Huffman-coded frame
// spends at least two bits (a DC code and an end-of-block code) on every
// 8 x 8 block of every component it holds, and a cut file holds at least
// the smallest component; a lossless frame at least a bit per sample.
// Progressive and arithmetic coding can state any size in a few bytes.
qint64 JpegLeastBytes(uchar marker, const uchar *frame, int components, const QSize &size)
{
    const bool sequential = marker == 0xC0 || marker == 0xC1;
    const bool lossless = marker == 0xC3;
    if (!sequential && !lossless)
        return 0;
    int hMax = 1, vMax = 1;
    for (int c = 0; c < components; ++c) {
        hMax = std::max(hMax, frame[c * 3 + 1] >> 4);
        vMax = std::max(vMax, frame[c * 3 + 1] & 15);
    }
    qint64 least = -1;
    for (int c = 0; c < components; ++c) {
        const int h = frame[c * 3 + 1] >> 4, v = frame[c * 3 + 1] & 15;
        if (h == 0 || v == 0)
            return 0;  // the decoder refuses the frame
        const qint64 width = CeilDiv(qint64(size.width()) * h, hMax);
        const qint64 height = CeilDiv(qint64(size.height()) * v, vMax);
        const qint64 bits = lossless ? width * height : 2 * CeilDiv(width, 8) * CeilDiv(height, 8);
        least = least < 0 ? bits / 8 : std::min(least, bits / 8);
    }
    return std::max<qint64>(least, 0);
}

// Walks the marker segments up to the first frame header (as the decoder
// does, skipping stray bytes between segments).
Facts JpegFacts(const uchar *p, qint64 n)
{
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return {};
    qint64 i = 2;
    for (;;) {
        const void *ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            return {};
        i = static_cast<const uchar *>(ff) - p;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return {};
        const uchar marker = p[i++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return {};  // the image ends, or data begin, before any frame
        if (i + 2 > n)
            return {};
        const qint64 length = qFromBigEndian<quint16>(p + i);
        if (length < 2)
            return {};
        if (IsFrameMarker(marker)) {
            if (i + 8 > n)
                return {};
            Facts facts;
            facts.size = Stated(qFromBigEndian<quint16>(p + i + 5), qFromBigEndian<quint16>(p + i + 3));
            const int components = p[i + 7];
            if (facts.size.isValid() && i + 8 + 3 * qint64(components) <= n)
                facts.leastBytes = JpegLeastBytes(marker, p + i + 8, components, facts.size);
            return facts;
        }
        i += length;
        if (i > n)
            return {};
    }
}

// ---- PNG -----------------------------------------------------------------

// Deflate codes at most 258 bytes in two bits.
constexpr qint64 kDeflateRatio = 1032;

Facts PngFacts(const uchar *p, qint64 n)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 29 || std::memcmp(p, signature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return {};
    Facts facts;
    facts.size = Stated(qFromBigEndian<quint32>(p + 16), qFromBigEndian<quint32>(p + 20));
    if (!facts.size.isValid())
        return facts;
    const int depth = p[24];
    int channels = 0;
    switch (p[25]) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return facts;  // the decoder refuses the colour type
    }
    // Every row starts with its filter byte.
    const qint64 rowBytes = CeilDiv(qint64(facts.size.width()) * channels * depth, 8) + 1;
    facts.leastBytes = Times(rowBytes, facts.size.height()) / kDeflateRatio;
    return facts;
}

// ---- BMP -----------------------------------------------------------------

Facts BmpFacts(const uchar *p, qint64 n)
{
    if (n < 18 || p[0] != 'B' || p[1] != 'M')
        return {};
    const qint64 pixelsAt = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    Facts facts;
    qint64 bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        if (n < 26)
            return {};
        facts.size = Stated(qFromLittleEndian<quint16>(p + 18), qFromLittleEndian<quint16>(p + 20));
        bits = qFromLittleEndian<quint16>(p + 24);
    } else if (headerSize >= 16) {
        if (n < 30)
            return {};
        // A negative height stores the rows top-down.
        const qint64 height = std::llabs(qint64(qFromLittleEndian<qint32>(p + 22)));
        facts.size = Stated(qFromLittleEndian<qint32>(p + 18), height);
        bits = qFromLittleEndian<quint16>(p + 28);
        if (headerSize >= 20 && n >= 34)
            compression = qFromLittleEndian<quint32>(p + 30);
    } else {
        return {};
    }
    if (!facts.size.isValid())
        return facts;
    // Uncompressed rows are stored whole: a file that holds less than half
    // of them is not that picture (one cut later is used, and flagged).
    // Run-length data may end the picture in two bytes.
    if (compression == 0 || compression == 3 || compression == 6)
        facts.leastBytes = pixelsAt + Times(CeilDiv(qint64(facts.size.width()) * bits, 32) * 4, facts.size.height()) / 2;
    else if (compression == 1 || compression == 2)
        facts.leastBytes = pixelsAt + 2;
    return facts;
}

// ---- GIF -----------------------------------------------------------------

int ColourTableBytes(uchar packed)
{
    return (packed & 0x80) ? 3 << ((packed & 7) + 1) : 0;
}

// Skips the sub-blocks that start at `i` (each a length byte and its data, up
// to a zero length); the position after them, or -1 when the data end first.
qint64 SkipSubBlocks(const uchar *p, qint64 n, qint64 i)
{
    while (i < n) {
        const int size = p[i];
        i += 1 + size;
        if (size == 0)
            return i;
    }
    return -1;
}

// The position of the first picture's descriptor; -1 when the data end
// first, -2 when something else stands there.
qint64 GifFirstPicture(const uchar *p, qint64 n)
{
    qint64 i = 13 + ColourTableBytes(p[10]);
    while (i >= 0 && i < n) {
        if (p[i] == 0x2C)
            return i;
        if (p[i] != 0x21)
            return -2;  // the trailer, or something the decoder judges
        i = SkipSubBlocks(p, n, i + 2);
    }
    return -1;
}

// The decoder makes the logical screen. LZW codes hold at most 4096 pixels
// in 12 bits (a shorter code, fewer), so the first picture's data need at
// least 3 bytes per 8192 of its pixels that lie on the screen.
Facts GifFacts(const uchar *p, qint64 n)
{
    if (n < 13 || std::memcmp(p, "GIF8", 4) != 0)
        return {};
    Facts facts;
    facts.size = Stated(qFromLittleEndian<quint16>(p + 6), qFromLittleEndian<quint16>(p + 8));
    const qint64 at = GifFirstPicture(p, n);
    if (!facts.size.isValid() || at < 0 || at + 10 > n)
        return facts;
    const qint64 left = qFromLittleEndian<quint16>(p + at + 1), top = qFromLittleEndian<quint16>(p + at + 3);
    const qint64 width = std::clamp<qint64>(facts.size.width() - left, 0, qFromLittleEndian<quint16>(p + at + 5));
    const qint64 height = std::clamp<qint64>(facts.size.height() - top, 0, qFromLittleEndian<quint16>(p + at + 7));
    facts.leastBytes = width * height * 3 / 8192;
    return facts;
}

// ---- WebP ----------------------------------------------------------------

Facts WebpFacts(const uchar *p, qint64 n)
{
    if (n < 30 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WEBP", 4) != 0)
        return {};
    const uchar *chunk = p + 12, *data = p + 20;
    Facts facts;
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        // A key frame: a 3-byte tag, the start code, 14-bit width and height.
        if ((data[0] & 1) != 0 || data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A)
            return {};
        facts.size = Stated(qFromLittleEndian<quint16>(data + 6) & 0x3FFF, qFromLittleEndian<quint16>(data + 8) & 0x3FFF);
    } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (data[0] != 0x2F)
            return {};
        const quint32 bits = qFromLittleEndian<quint32>(data + 1);
        facts.size = Stated((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    } else if (std::memcmp(chunk, "VP8X", 4) == 0) {
        const auto u24 = [](const uchar *q) { return qint64(q[0]) | qint64(q[1]) << 8 | qint64(q[2]) << 16; };
        facts.size = Stated(u24(data + 4) + 1, u24(data + 7) + 1);
    }
    return facts;
}

// ---- TIFF ----------------------------------------------------------------

class TiffBytes {
public:
    TiffBytes(const uchar *p, qint64 n) : p(p), n(n), little(p[0] == 'I') {}
    bool Has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= n - count; }
    quint64 U16(qint64 at) const { return little ? qFromLittleEndian<quint16>(p + at) : qFromBigEndian<quint16>(p + at); }
    quint64 U32(qint64 at) const { return little ? qFromLittleEndian<quint32>(p + at) : qFromBigEndian<quint32>(p + at); }
    quint64 U64(qint64 at) const { return little ? qFromLittleEndian<quint64>(p + at) : qFromBigEndian<quint64>(p + at); }

private:
    const uchar *p;
    qint64 n;
    bool little;
};

// ImageWidth (256) and ImageLength (257) of the first directory.
Facts TiffFacts(const uchar *p, qint64 n)
{
    if (n < 8 || !((p[0] == 'I' && p[1] == 'I') || (p[0] == 'M' && p[1] == 'M')))
        return {};
    const TiffBytes t(p, n);
    const quint64 version = t.U16(2);
    const bool big = version == 43;
    if (version != 42 && !big)
        return {};
    if (big && !t.Has(8, 8))
        return {};
    const quint64 directory = big ? t.U64(8) : t.U32(4);
    const qint64 countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    if (directory > quint64(n) || !t.Has(qint64(directory), countBytes))
        return {};
    const qint64 at = qint64(directory);
    const quint64 entries = big ? t.U64(at) : t.U16(at);
    const qint64 room = (n - at - countBytes) / entryBytes;
    qint64 width = 0, height = 0;
    for (qint64 e = 0; e < qint64(std::min<quint64>(entries, quint64(room))); ++e) {
        const qint64 entry = at + countBytes + e * entryBytes;
        const quint64 tag = t.U16(entry), type = t.U16(entry + 2);
        const qint64 value = entry + (big ? 12 : 8);
        qint64 number = 0;
        if (type == 3)
            number = qint64(t.U16(value));
        else if (type == 4)
            number = qint64(t.U32(value));
        else if (type == 16 && big)
            number = qint64(std::min<quint64>(t.U64(value), quint64(INT_MAX) + 1));
        if (tag == 256)
            width = number;
        else if (tag == 257)
            height = number;
    }
    Facts facts;
    facts.size = Stated(width, height);
    return facts;
}

// ---- What ends early -------------------------------------------------------

// Walks the marker segments of a JPEG file and answers whether the data ends
// before the end-of-image marker. Segment lengths are followed, so an EXIF
// thumbnail's own markers are skipped; data after the end marker (some phones
// append a video) does not count.
bool JpegEndsEarly(const uchar *p, qint64 n)
{
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qint64 i = 2;
    for (;;) {
        // Scan data (after a start-of-scan segment) is skipped up to the next
        // 0xFF; a marker may be preceded by fill bytes 0xFF.
        const void *ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            return true;
        i = static_cast<const uchar *>(ff) - p;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return true;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return false;
        // A stuffed zero, a restart marker or TEM stand alone inside scan data.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (i + 2 > n)
            return true;
        const int length = (p[i] << 8) | p[i + 1];
        if (length < 2)
            return false;  // broken beyond a cut: the decoder has its say
        i += length;
        if (i > n)
            return true;
    }
}

// An uncompressed BMP (or one with bit fields) states its rows' size exactly;
// the file must hold them all.
bool BmpEndsEarly(const uchar *p, qint64 n)
{
    if (n < 54 || p[0] != 'B' || p[1] != 'M')
        return false;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    if (headerSize < 40)
        return false;
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = std::llabs(qint64(qFromLittleEndian<qint32>(p + 22)));
    const quint16 bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if ((compression != 0 && compression != 3) || width <= 0 || bits == 0)
        return false;
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return n - qint64(pixelsAt) < Times(rowBytes, height);
}

// A GIF is read up to the end of its first picture (the only one used): the
// file must hold that picture's data blocks to their terminator.
bool GifEndsEarly(const uchar *p, qint64 n)
{
    if (n < 13 || std::memcmp(p, "GIF", 3) != 0)
        return false;
    const qint64 at = GifFirstPicture(p, n);
    if (at == -2)
        return false;
    if (at < 0 || at + 10 > n)
        return true;
    return SkipSubBlocks(p, n, at + 10 + ColourTableBytes(p[at + 9]) + 1) < 0;
}

}  // namespace

Facts Read(const uchar *data, qint64 n, const QByteArray &format)
{
    if (!data || n <= 0)
        return {};
    if (format == "jpeg" || format == "jpg")
        return JpegFacts(data, n);
    if (format == "png")
        return PngFacts(data, n);
    if (format == "bmp")
        return BmpFacts(data, n);
    if (format == "gif")
        return GifFacts(data, n);
    if (format == "webp")
        return WebpFacts(data, n);
    if (format == "tiff" || format == "tif")
        return TiffFacts(data, n);
    return {};
}

bool EndsEarly(const uchar *data, qint64 n, const QByteArray &format)
{
    if (!data || n <= 0)
        return false;
    if (format == "jpeg" || format == "jpg")
        return JpegEndsEarly(data, n);
    if (format == "bmp")
        return BmpEndsEarly(data, n);
    if (format == "gif")
        return GifEndsEarly(data, n);
    return false;
}

}  // namespace PictureHeader
