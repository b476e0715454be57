#include "raster/dither.h"

#include "raster/halftone.h"

#include <algorithm>
#include <array>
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

// floor(value / divisor + 1/2) for a positive divisor.
template <int kDivisor>
inline int RoundedQuotient(int value)
{
    const int q = value + kDivisor / 2;
    return q >= 0 ? q / kDivisor : -((kDivisor - 1 - q) / kDivisor);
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
    int *rows[3] = {accumulators.data(), accumulators.data() + stride, accumulators.data() + 2 * stride};
    for (int r = 0; r < height; ++r) {
        uchar *pixels = gray.scanLine(r);
        int *here = rows[0] + kMargin;
        const bool back = r % 2 == 1;
        const int dir = back ? -1 : 1;
        for (int i = 0; i < width; ++i) {
            const int c = back ? width - 1 - i : i;
            const int value = pixels[c] + RoundedQuotient<Kernel::kDivisor>(here[c]);
            const int level = value < 128 ? 0 : 255;
            pixels[c] = uchar(level);
            const int error = value - level;
            for (const Share &share : Kernel::kShares)
                rows[share.dy][kMargin + c + dir * share.dx] += share.weight * error;
        }
        // The rows move up; the one that was current starts empty at the bottom.
        int *done = rows[0];
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = done;
        std::fill(done, done + stride, 0);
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
