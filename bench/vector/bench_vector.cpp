// Vector converter benchmark: a traced-like drawing of 20,000 closed polygons
// and a drawing of 200 paths of long curves, converted in laser mode. Prints the
// time of each phase, the order improvement's cost per trial against drawing the
// trial's two random values alone, and the write phase against writing the same
// bytes with one buffered write. Run from any folder; files go to a temporary one.

#include "gcodecore.h"
#include "pathorder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Small closed outlines on a jittered grid, in row order as a tracer emits them.
QByteArray TracedLikeDrawing(int columns, int rows)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"170mm\" "
                     "height=\"200mm\" viewBox=\"0 0 1700 2000\">\n<g fill=\"none\" stroke=\"#000000\">\n";
    ParkMillerRandom random;
    random.Seed(4242);
    const double cellW = 1700.0 / columns, cellH = 2000.0 / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double cx = (c + 0.5) * cellW, cy = (r + 0.5) * cellH;
            const int corners = 6 + int(random.Uniform() * 6);
            svg += "<polygon points=\"";
            for (int k = 0; k < corners; ++k) {
                const double a = 2 * M_PI * k / corners;
                const double radius = 0.25 * cellW * (0.6 + 0.4 * random.Uniform());
                svg += QByteArray::number(cx + radius * std::cos(a), 'f', 2) + ','
                    + QByteArray::number(cy + radius * std::sin(a), 'f', 2) + ' ';
            }
            svg += "\"/>\n";
        }
    }
    return svg + "</g>\n</svg>\n";
}

// Long wavy curves across the sheet, each of many cubic segments.
QByteArray LongCurvesDrawing(int paths, int segments)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"170mm\" "
                     "height=\"200mm\" viewBox=\"0 0 170 200\">\n";
    for (int p = 0; p < paths; ++p) {
        const double y = 1 + 198.0 * p / paths;
        svg += "<path d=\"M0 " + QByteArray::number(y, 'f', 3);
        for (int s = 0; s < segments; ++s) {
            const double x0 = 170.0 * s / segments, x1 = 170.0 * (s + 1) / segments;
            const double amplitude = (s % 2 ? -3.0 : 3.0);
            svg += " C" + QByteArray::number(x0 + (x1 - x0) / 3, 'f', 3) + ' ' + QByteArray::number(y + amplitude, 'f', 3)
                + ' ' + QByteArray::number(x0 + 2 * (x1 - x0) / 3, 'f', 3) + ' '
                + QByteArray::number(y + amplitude, 'f', 3) + ' ' + QByteArray::number(x1, 'f', 3) + ' '
                + QByteArray::number(y, 'f', 3);
        }
        svg += "\"/>\n";
    }
    return svg + "</svg>\n";
}

// Nanoseconds per pair of uniform draws, as one order trial draws them.
double TwoDrawsNanoseconds(std::int64_t pairs)
{
    ParkMillerRandom random;
    random.Seed(987654321);
    double sink = 0;
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < pairs; ++i) {
        const double u = random.Uniform();
        const double v = random.Uniform();
        sink += u - v;
    }
    const double seconds = Seconds(start);
    std::fprintf(stderr, "(sink %g)\n", sink);
    return seconds * 1e9 / double(pairs);
}

// Seconds to write the bytes of fileName to a new file with one buffered write,
// the best of five tries.
double PlainWriteSeconds(const QString &fileName, std::size_t &bytes)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray content = in.readAll();
    bytes = std::size_t(content.size());
    const QByteArray copyName = QFile::encodeName(fileName + QStringLiteral(".copy"));
    double best = 1e30;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::remove(copyName.constData());
        const Clock::time_point start = Clock::now();
        std::FILE *out = std::fopen(copyName.constData(), "w");
        if (!out)
            return -1;
        std::fwrite(content.constData(), 1, std::size_t(content.size()), out);
        std::fclose(out);
        best = std::min(best, Seconds(start));
    }
    return best;
}

void Run(const char *title, const QByteArray &svg, double twoDrawsNs)
{
    QFile file(QStringLiteral("drawing.svg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return;
    file.close();

    // The core's progress lines go to standard output; keep the figures apart on stderr.
    VectorPhaseTimes times;
    if (GenerateVectorGcode("drawing.svg", "drawing.gcode", &times) != 0) {
        std::fprintf(stderr, "%s: conversion failed\n", title);
        return;
    }
    TakeEstimatedTime();
    std::size_t bytes = 0;
    const double plain = PlainWriteSeconds(QStringLiteral("drawing.gcode"), bytes);
    const double perTrial = times.reorder * 1e9 / double(times.trials);
    std::fprintf(stderr,
                 "\n%s\n"
                 "  svg %.1f MB, gcode %.1f MB\n"
                 "  parse   %8.3f s\n"
                 "  reorder %8.3f s  (%lld trials, %.2f ns per trial; two random values alone %.2f ns; ratio %.2f)\n"
                 "  write   %8.3f s  (same bytes in one buffered write, best of 5: %.3f s; ratio %.2f)\n",
                 title, svg.size() / 1e6, bytes / 1e6, times.parse, times.reorder, (long long)times.trials, perTrial,
                 twoDrawsNs, perTrial / twoDrawsNs, times.write, plain, times.write / plain);
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    SetVectorWidth(170);
    SetVectorHeight(200);
    SetVectorFeedSpeed(1200);
    SetVectorTravelSpeed(3000);
    SetVectorPrintMode(0);
    SetVectorLaserPower(200);

    const double twoDrawsNs = TwoDrawsNanoseconds(50000000);
    Run("traced-like: 20,000 closed polygons", TracedLikeDrawing(200, 100), twoDrawsNs);
    Run("long curves: 200 paths of 400 cubic segments", LongCurvesDrawing(200, 400), twoDrawsNs);
    return 0;
}
