/*
 * Prepares the pixels that a raster job burns. PrepareBurn either passes the picture on at its own
 * scale with a row step, or turns it gray, averages it to a new pitch, dithers it if asked and
 * returns it with step 1. AreaAveraged does the resampling with one Coverage table per axis, first
 * along the rows and then down the columns. BurntPixels picks out of the result just what the scan
 * will visit.
 */
#include "raster/burnpicture.h"

#include "raster/rasterscan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Raster {

QImage GrayOf(const QImage &picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_Grayscale8)
        return picture;
    const QImage rgb = OpaqueRgb32(picture);
    QImage gray(rgb.size(), QImage::Format_Grayscale8);
    std::vector<uchar> buffer;
    for (int r = 0; r < rgb.height(); ++r) {
        // The row may live in the shared buffer, which the next call can overwrite, so it is
        // copied out at once.
        const uchar *row = RasterScanRows::GrayRow(rgb, r, buffer);
        std::copy(row, row + rgb.width(), gray.scanLine(r));
    }
    return gray;
}

namespace {

// How one axis of new pixels covers the old ones: new pixel j is the old
// pixels first[j] ... first[j + 1]-ish, each with the length of it covered.
struct Coverage {
    std::vector<int> first;       // the first old pixel of each new one
    std::vector<int> start;       // where its weights begin in `weights`
    std::vector<double> weights;  // covered length of each old pixel, in old pixels
    std::vector<double> total;    // sum of the weights of each new pixel

    Coverage(int oldCount, int newCount, double ratio)
    {
        for (int j = 0; j < newCount; ++j) {
            // New pixel j spans a to b in old pixels, cut at the picture's edge. With ratio 1.5,
            // pixel 1 spans 1.5 to 3: old pixel 1 counts 0.5, old pixel 2 counts 1, and the total
            // is 1.5.
            const double a = j * ratio;
            const double b = std::min((j + 1) * ratio, double(oldCount));
            const int from = std::min(int(std::floor(a)), oldCount - 1);
            first.push_back(from);
            start.push_back(int(weights.size()));
            double sum = 0;
            for (int i = from; i < oldCount && i < b; ++i) {
                const double w = std::max(std::min(b, i + 1.0) - std::max(a, double(i)), 0.0);
                weights.push_back(w);
                sum += w;
            }
            // Zero weights pushed above are dropped again, leaving exactly one weight of 1; the
            // total is then never 0 and can be divided by.
            if (!(sum > 0)) {  // nothing covered: the pixel at hand
                weights.resize(size_t(start.back()));
                weights.push_back(1);
                sum = 1;
            }
            total.push_back(sum);
        }
        // One entry more than there are new pixels, so start[j + 1] also ends the weights of the
        // last one.
        start.push_back(int(weights.size()));
    }
};

int NewCount(int count, double ratio)
{
    // At least one pixel is kept, so 1 pixel at ratio 4 still gives 1. The upper cap keeps the
    // conversion to int from overflowing.
    const double n = std::round(count / ratio);
    return n < 1 ? 1 : int(std::min(n, 1e9));
}

}  // namespace

QImage AreaAveraged(const QImage &gray, double scale, double pitch)
{
    if (gray.isNull() || !(scale > 0) || !(pitch > 0))
        return gray;
    const double ratio = pitch / scale;  // old pixels per new one
    const int width = NewCount(gray.width(), ratio), height = NewCount(gray.height(), ratio);
    const Coverage across(gray.width(), width, ratio), down(gray.height(), height, ratio);
    QImage out(width, height, QImage::Format_Grayscale8);
    std::vector<double> row(static_cast<size_t>(width)), sum(static_cast<size_t>(width));
    // The old row now held in `row`. Rows are visited top down, so an old row split between two
    // new ones, or stretched over several, is still at hand and need not be averaged again.
    int rowMade = -1;
    // Each old row is averaged along itself once per new row it falls into.
    auto makeRow = [&](int r) {
        if (r == rowMade)
            return;
        const uchar *pixels = gray.constScanLine(r);
        for (int j = 0; j < width; ++j) {
            double s = 0;
            const int from = across.first[size_t(j)];
            for (int k = across.start[size_t(j)]; k < across.start[size_t(j) + 1]; ++k)
                s += across.weights[size_t(k)] * pixels[from + k - across.start[size_t(j)]];
            row[size_t(j)] = s / across.total[size_t(j)];
        }
        rowMade = r;
    };
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        const int from = down.first[size_t(y)];
        for (int k = down.start[size_t(y)]; k < down.start[size_t(y) + 1]; ++k) {
            makeRow(from + k - down.start[size_t(y)]);
            const double w = down.weights[size_t(k)];
            for (int j = 0; j < width; ++j)
                sum[size_t(j)] += w * row[size_t(j)];
        }
        uchar *pixels = out.scanLine(y);
        const double total = down.total[size_t(y)];
        for (int j = 0; j < width; ++j)
            pixels[j] = uchar(std::clamp(std::floor(sum[size_t(j)] / total + 0.5), 0.0, 255.0));
    }
    return out;
}

QImage BurntPixels(const BurnPicture &burn, bool gray)
{
    const int step = std::max(burn.step, 1);
    if (step == 1 || burn.image.isNull())
        return burn.image;
    const QImage &from = burn.image;
    // Black/white runs keep every column and skip rows only. Sizes round up because column and row
    // 0 are always visited: a gray width of 10 at step 3 gives 4 columns, namely 0, 3, 6 and 9.
    const int columnStep = gray ? step : 1;
    QImage burnt((from.width() + columnStep - 1) / columnStep, (from.height() + step - 1) / step, from.format());
    const int bytes = from.depth() / 8;
    for (int r = 0; r < burnt.height(); ++r) {
        const uchar *in = from.constScanLine(r * step);
        uchar *out = burnt.scanLine(r);
        for (int c = 0; c < burnt.width(); ++c)
            std::copy(in + c * columnStep * bytes, in + (c * columnStep + 1) * bytes, out + c * bytes);
    }
    return burnt;
}

BurnPicture PrepareBurn(const QImage &picture, double scale, const RasterOptions &options, bool gray)
{
    const int step = RowStep(scale);
    const bool dithered = !gray && options.dither != DitherKind::Threshold;
    const bool usable = scale > 0 && std::isfinite(scale) && !picture.isNull();
    // Gray jobs without an interval and threshold jobs without one need no resampling, and an
    // unusable scale or a null picture allows none; the step then tells the scan which rows to
    // visit.
    if (!usable || (!(options.intervalMm > 0) && !dithered))
        return {gray ? GrayScanSource(picture) : OpaqueRgb32(picture), scale, step};
    double pitch = options.intervalMm > 0 ? options.intervalMm : step * scale;
    // A burn picture of more than kMaxBurnPixels is made coarser to fit.
    const double extent = double(picture.width()) * picture.height() * scale * scale;
    // The extent is in square mm, so dividing it by the pixel limit gives the smallest area per
    // pixel, and the root its side: 1200 x 1000 mm over 120e6 pixels gives 0.1 mm.
    pitch = std::max(pitch, std::sqrt(extent / kMaxBurnPixels));
    QImage burn = GrayOf(picture);
    if (pitch != scale)
        burn = AreaAveraged(burn, scale, pitch);
    // Dithering works in place and needs 8-bit gray, which both GrayOf and AreaAveraged deliver.
    // QImage detaches on writing, so the caller's picture keeps its grays even if no resampling
    // made a copy.
    if (dithered)
        Dither(burn, options.dither);
    // Step 1, because the pitch already holds the row distance; applying the step again would skip
    // rows.
    return {burn, pitch, 1};
}

}  // namespace Raster
