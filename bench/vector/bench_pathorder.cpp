// Path order benchmark: the deterministic nearest-neighbour order against the
// random improvement (30 passes of 800 trials per path) on a traced 2000 x 2000
// picture and on the 20,000-polygon drawing. Prints the travel length of each
// (the random one as the mean of three seeds), the time each takes, and the
// nearest order's share of the whole outline conversion, all from one run.
// Run from any folder; files go to a temporary one.

#include "bench/support/benchpictures.h"
#include "bench/vector/benchdrawings.h"
#include "imageprep/bitmap2svg.h"
#include "vector/contourconversion.h"
#include "vector/nearestorder.h"
#include "vector/pathorder.h"
#include "vector/segmenttable.h"
#include "vector/svgreader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace VectorCore;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Compare(const char *title, const char *svgPath)
{
    SvgDrawing drawing;
    if (!ReadSvgDrawing(svgPath, drawing)) {
        std::printf("%s: cannot read the drawing\n", title);
        return;
    }
    SegmentTable base;
    BuildSegmentTable(drawing, base);
    const std::vector<PathStart> ends = PathEnds(base);

    SegmentTable nearest = base;
    Clock::time_point start = Clock::now();
    NearestNeighbourOrder(nearest);
    const double nearestSeconds = Seconds(start);
    const double nearestTravel = TravelLength(nearest.order, nearest.starts, ends);

    double randomTravel = 0, randomSeconds = 0;
    for (int seed = 1; seed <= 3; ++seed) {
        SegmentTable table = base;
        ParkMillerRandom random;
        random.SeedFromTime(seed * 7919);
        start = Clock::now();
        for (int pass = 0; pass < 30; ++pass)
            ImproveOrder(table.order.data(), int(table.order.size()), table.starts.data(), random);
        randomSeconds += Seconds(start) / 3;
        randomTravel += TravelLength(table.order, table.starts, ends) / 3;
    }

    start = Clock::now();
    const ConversionResult result = ConvertSvgFile(svgPath, "drawing.gcode", benchdrawings::BenchParams());
    const double whole = Seconds(start);
    const VectorPhaseTimes &times = result.times;
    const int status = result.status;

    std::printf("\n%s: %zu paths\n"
                "  document order travel %12.1f\n"
                "  random (3 seeds) travel %10.1f  in %8.3f s\n"
                "  nearest travel %19.1f  in %8.3f s  (travel ratio %.3f, time ratio %.4f)\n"
                "  whole outline conversion %8.3f s (status %d): order %.1f %%, parse %.3f s, write %.3f s\n",
                title, base.order.size(), TravelLength(base.order, base.starts, ends), randomTravel, randomSeconds,
                nearestTravel, nearestSeconds, nearestTravel / randomTravel, nearestSeconds / randomSeconds, whole,
                status, 100.0 * times.reorder / whole, times.parse, times.write);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;

    benchpictures::BlobPicture(2000, 3460).save(QStringLiteral("blobs.png"));
    Bitmap2Svg tracer;
    tracer.TraceImage(QStringLiteral("blobs.png"));
    tracer.SaveSvg(QStringLiteral("traced.svg"));
    Compare("traced 2000 x 2000 picture", "traced.svg");

    QFile polygons(QStringLiteral("polygons.svg"));
    const QByteArray svg = benchdrawings::TracedLikeDrawing(200, 100);
    if (!polygons.open(QIODevice::WriteOnly) || polygons.write(svg) != svg.size())
        return 1;
    polygons.close();
    Compare("20,000 closed polygons", "polygons.svg");
    return 0;
}
