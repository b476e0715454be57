// Vector converter benchmark: a traced-like drawing of 20,000 closed polygons
// and a drawing of 200 paths of long curves, converted in laser mode. Prints the
// time of each phase, the order improvement's cost per trial against drawing the
// trial's two random values alone, and the write phase against writing the same
// bytes with one buffered write. Both sides of each comparison are measured in
// the same run, each try of one side right after the same try of the other,
// and the best of the same number of tries is kept. Run from any folder; files
// go to a temporary one.

#include "vector/contourconversion.h"
#include "vector/pathorder.h"
#include "bench/vector/benchdrawings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace VectorCore;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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

// Seconds to draw `pairs` pairs of uniform values, as order trials draw them.
double TwoDrawsSeconds(std::int64_t pairs)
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
    return seconds;
}

// Seconds to write content to a new file named fileName with one buffered write.
double PlainWriteSeconds(const QByteArray &content, const QByteArray &fileName)
{
    std::remove(fileName.constData());
    const Clock::time_point start = Clock::now();
    std::FILE *out = std::fopen(fileName.constData(), "w");
    if (!out)
        return -1;
    std::fwrite(content.constData(), 1, std::size_t(content.size()), out);
    std::fclose(out);
    const double seconds = Seconds(start);
    std::remove(fileName.constData());
    return seconds;
}

// The best of several tries of each phase and of what it is compared with.
struct BestTimes {
    VectorPhaseTimes phases;
    double twoDraws = 1e30;  // one pass's worth of random pairs
    double plainWrite = 1e30;
    std::int64_t pairs = 0;
    std::size_t bytes = 0, points = 0;
};

// Each try converts the drawing, then right away draws one pass's random pairs
// and writes the G-code's bytes in one buffered write, so that both sides of a
// comparison meet the machine in the same state.
bool MeasureTries(const VectorParams &params, int tries, BestTimes &best)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        const ConversionResult result = ConvertSvgFile("drawing.svg", "drawing.gcode", params);
        if (!result.Written())
            return false;
        const VectorPhaseTimes &times = result.times;
        QFile in(QStringLiteral("drawing.gcode"));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray content = in.readAll();
        best.bytes = std::size_t(content.size());
        best.points = std::size_t(content.count("\nG1 X")) / 2;  // two move lines each
        best.pairs = std::max<std::int64_t>(times.trials / 30, 1000000);
        const double twoDraws = TwoDrawsSeconds(best.pairs);
        const double plain = PlainWriteSeconds(content, "drawing.copy");
        if (plain < 0)
            return false;

        if (attempt == 0) {
            best.phases = times;
        } else {
            best.phases.parse = std::min(best.phases.parse, times.parse);
            best.phases.reorder = std::min(best.phases.reorder, times.reorder);
            best.phases.write = std::min(best.phases.write, times.write);
        }
        best.twoDraws = std::min(best.twoDraws, twoDraws);
        best.plainWrite = std::min(best.plainWrite, plain);
    }
    return true;
}

void Run(const VectorParams &params, const char *title, const QByteArray &svg, int tries)
{
    QFile file(QStringLiteral("drawing.svg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return;
    file.close();

    // The core's progress lines go to standard output; keep the figures apart on stderr.
    BestTimes best;
    if (!MeasureTries(params, tries, best)) {
        std::fprintf(stderr, "%s: conversion failed\n", title);
        return;
    }
    const VectorPhaseTimes &times = best.phases;
    const double perTrial = times.reorder * 1e9 / double(times.trials);
    const double twoDrawsNs = best.twoDraws * 1e9 / double(best.pairs);
    const double plain = best.plainWrite;
    std::fprintf(stderr,
                 "\n%s (best of %d)\n"
                 "  svg %.1f MB, gcode %.1f MB, %zu drawn points\n"
                 "  parse   %9.2f ms\n"
                 "  reorder %9.2f ms  (%lld trials, %.2f ns per trial; two random values alone %.2f ns; ratio %.2f)\n"
                 "  write   %9.2f ms  (same bytes in one buffered write: %.2f ms; ratio %.2f)\n"
                 "          %9.2f ns per drawn point, the plain write %.2f ns\n",
                 title, tries, svg.size() / 1e6, best.bytes / 1e6, best.points, times.parse * 1e3,
                 times.reorder * 1e3, (long long)times.trials, perTrial, twoDrawsNs, perTrial / twoDrawsNs,
                 times.write * 1e3, plain * 1e3, times.write / plain, times.write * 1e9 / double(best.points),
                 plain * 1e9 / double(best.points));
}

}  // namespace

// Arguments: "traced", "curves" or both (the default), and optionally the
// number of tries, 3 unless given.
int main(int argc, char **argv)
{
    bool traced = false, curves = false;
    int tries = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "traced")
            traced = true;
        else if (argument == "curves")
            curves = true;
        else if (std::atoi(argv[i]) > 0)
            tries = std::atoi(argv[i]);
    }
    if (!traced && !curves)
        traced = curves = true;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    VectorParams params = benchdrawings::BenchParams();
    params.diagnostics = stdout;
    // This program measures the random improvement's cost per trial; the
    // nearest-neighbour order is compared in bench_pathorder.
    params.pathOrder = VectorPathOrder::Random;

    if (traced)
        Run(params, "traced-like: 20,000 closed polygons", benchdrawings::TracedLikeDrawing(200, 100), tries);
    if (curves)
        Run(params, "long curves: 200 paths of 400 cubic segments", LongCurvesDrawing(200, 400), tries);
    return 0;
}
