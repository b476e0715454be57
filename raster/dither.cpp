#include "raster/dither.h"

#include "raster/halftone.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace Raster {

namespace {

constexpr const char *kNames[] = {"threshold", "floyd", "jarvis", "stucki", "atkinson", "sierra", "bayer", "halftone"};

// One share of an error-diffusion kernel: `weight` of the error to the pixel
// `dx` columns on in the scan direction and `dy` rows down.
struct Share {
    int dx, dy, weight;
};

struct FloydSteinberg {
    static constexpr int kDivisor = 16;
    static constexpr std::array<Share, 4> kShares{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
};

struct JarvisJudiceNinke {
    static constexpr int kDivisor = 48;
    static constexpr std::array<Share, 12> kShares{{{1, 0, 7}, {2, 0, 5},
                                                    {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
                                                    {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}}};
};

struct Stucki {
    static constexpr int kDivisor = 42;
    static constexpr std::array<Share, 12> kShares{{{1, 0, 8}, {2, 0, 4},
                                                    {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                                                    {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}}};
};

struct Sierra {
    static constexpr int kDivisor = 32;
    static constexpr std::array<Share, 10> kShares{{{1, 0, 5}, {2, 0, 3},
                                                    {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
                                                    {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}};
};

// floor(value / divisor + 1/2) for a positive divisor, without a branch (the
// sign of the shares is random: a branch on it would be mispredicted half the
// time).
template <int kDivisor>
inline int RoundedQuotient(int value)
{
    const int q = value + kDivisor / 2;
    const int below = (q >> 31) & (kDivisor - 1);  // kDivisor - 1 when q < 0
    return (q - below) / kDivisor;
}

// One row of a kernel's pass, in direction kDir (+1 left to right, -1 right
// to left, the kernel mirrored).
// Share I of the kernel, written out at compile time: the shares to the next
// two pixels of the row stay in registers (`ahead1`, `ahead2`), the others go
// to the accumulators of the rows below.
template <class Kernel, int kDir, std::size_t I>
inline void SpreadShare(int error, int c, int *const rows[3], int &ahead1, int &ahead2)
{
    constexpr Share share = Kernel::kShares[I];
    if constexpr (share.dy == 0)
        (share.dx == 1 ? ahead1 : ahead2) += share.weight * error;
    else
        rows[share.dy][c + kDir * share.dx] += share.weight * error;
}

template <class Kernel, int kDir, std::size_t... I>
inline void Spread(int error, int c, int *const rows[3], int &ahead1, int &ahead2, std::index_sequence<I...>)
{
    (SpreadShare<Kernel, kDir, I>(error, c, rows, ahead1, ahead2), ...);
}

// A loop over the kernel's table, and a store and load of each pixel's share
// to the next one, made the pass 1.45 x slower (a 4000 x 4000 Floyd-Steinberg
// pass: 122 ms before, 84 ms, medians of three).
template <class Kernel, int kDir>
inline void DiffuseRow(uchar *pixels, int width, int *const rows[3])
{
    const int *here = rows[0];  // the shares of the rows above
    int ahead1 = 0, ahead2 = 0;
    for (int i = 0; i < width; ++i) {
        const int c = kDir > 0 ? i : width - 1 - i;
        const int value = pixels[c] + RoundedQuotient<Kernel::kDivisor>(here[c] + ahead1);
        const int level = value < 128 ? 0 : 255;
        pixels[c] = uchar(level);
        const int error = value - level;
        ahead1 = ahead2;
        ahead2 = 0;
        Spread<Kernel, kDir>(error, c, rows, ahead1, ahead2, std::make_index_sequence<Kernel::kShares.size()>());
    }
}

// The kernel's pass over a gray picture. The shares a pixel is given are kept
// as sums of weight * error in three rows of accumulators, with a margin of
// two columns on either side so that the shares need no bounds test; the
// margins' shares fall outside the picture and are dropped.
template <class Kernel>
void Diffuse(QImage &gray)
{
    constexpr int kMargin = 2;
    const int width = gray.width(), height = gray.height();
    const size_t stride = size_t(width) + 2 * kMargin;
    std::vector<int> accumulators(3 * stride, 0);
    int *rows[3] = {accumulators.data() + kMargin, accumulators.data() + stride + kMargin,
                    accumulators.data() + 2 * stride + kMargin};
    for (int r = 0; r < height; ++r) {
        if (r % 2 == 0)
            DiffuseRow<Kernel, 1>(gray.scanLine(r), width, rows);
        else
            DiffuseRow<Kernel, -1>(gray.scanLine(r), width, rows);
        // The rows move up; the one that was current starts empty at the bottom.
        int *done = rows[0];
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = done;
        std::fill(done - kMargin, done - kMargin + stride, 0);
    }
}

// The 8 x 8 Bayer matrix: the order in which the cells of a tile turn white.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

void Ordered(QImage &gray)
{
    for (int r = 0; r < gray.height(); ++r) {
        uchar *pixels = gray.scanLine(r);
        const int *tile = kBayer[r % 8];
        for (int c = 0; c < gray.width(); ++c)
            pixels[c] = pixels[c] < 4 * tile[c % 8] + 2 ? 0 : 255;
    }
}

void Threshold(QImage &gray)
{
    for (int r = 0; r < gray.height(); ++r) {
        uchar *pixels = gray.scanLine(r);
        for (int c = 0; c < gray.width(); ++c)
            pixels[c] = pixels[c] < 128 ? 0 : 255;
    }
}

// A gray picture as a plane for the Atkinson and halftone passes.
class GrayPlane {
public:
    explicit GrayPlane(QImage &image)
        : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()), height(image.height())
    {
    }
    int Width() const { return width; }
    int Height() const { return height; }
    int Gray(int c, int r) const { return bits[r * stride + c]; }
    void Decide(int c, int r, int level) { bits[r * stride + c] = uchar(level); }
    void Add(int c, int r, int share)
    {
        uchar &value = bits[r * stride + c];
        value = uchar(std::clamp(value + share, 0, 255));
    }

private:
    uchar *bits;
    qsizetype stride;
    int width, height;
};

} // namespace

QString DitherName(DitherKind kind)
{
    return QString::fromLatin1(kNames[int(kind)]);
}

bool ParseDither(const QString &text, DitherKind &kind)
{
    const QString name = text.trimmed().toLower();
    for (DitherKind k : kDitherKinds) {
        if (name == QLatin1String(kNames[int(k)])) {
            kind = k;
            return true;
        }
    }
    return false;
}

void Dither(QImage &gray, DitherKind kind)
{
    if (gray.format() != QImage::Format_Grayscale8 || gray.isNull())
        return;
    switch (kind) {
    case DitherKind::Threshold: Threshold(gray); break;
    case DitherKind::Floyd: Diffuse<FloydSteinberg>(gray); break;
    case DitherKind::Jarvis: Diffuse<JarvisJudiceNinke>(gray); break;
    case DitherKind::Stucki: Diffuse<Stucki>(gray); break;
    case DitherKind::Sierra: Diffuse<Sierra>(gray); break;
    case DitherKind::Atkinson: {
        GrayPlane plane(gray);
        AtkinsonPass pass;
        pass.lastRow = gray.height() - 1;
        pass.lastColumn = gray.width() - 1;
        pass.serpentine = true;
        Atkinson(plane, pass);
        break;
    }
    case DitherKind::Bayer: Ordered(gray); break;
    case DitherKind::Halftone: {
        GrayPlane plane(gray);
        HalftoneBlocks(plane);
        Threshold(gray);
        break;
    }
    }
}

} // namespace Raster
