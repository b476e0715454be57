// Cost of the running-time estimate. Each export is timed while it is written
// (gcode/jobclock.h); this measures what that costs against the export itself:
// - raster: a photo-like 2000 x 2000 picture, black/white and calibrated gray,
//   at 0.085 mm (170 mm wide, every row). The export is Bitmap2Gcode's, to
//   disk, as the window runs it; the model's cost is the difference of the
//   group writer with and without its clock, both into /dev/null (best of
//   three each), so the disk adds nothing to it;
// - outline: 16,800 small outlines (nearest path order), in each dialect,
//   the whole export with and without timing (the writers tell the clock
//   their path lines; the preamble and header are read as text).
// The raster share is also given against `kestrova --export` of the same
// picture (its whole pipeline). It also gives the reading speed of
// `kestrova --estimate` on the files.
//
// Figures are ratios within one run; each case runs three times and prints
// every run, as the machine may be shared and noisy.
// Run from the build folder: bench/gcode/bench_estimate [size]
#include "bench/support/benchpictures.h"
#include "gcode/linetimer.h"
#include "raster/bitmap2gcode.h"
#include "gcode/writer.h"
#include "raster/rastergroupwriter.h"
#include "raster/rasterscan.h"
#include "vector/contourconversion.h"

#include "bench/vector/benchdrawings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace VectorCore;

namespace {

double FileSeconds(const QString &path, double *readSeconds)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    timer.start();
    Gcode::JobClock clock;
    Gcode::LineTimer lines(clock);
    lines.Read(bytes.constData(), std::size_t(bytes.size()));
    lines.Finish();
    const double estimate = clock.Seconds();
    *readSeconds = timer.nsecsElapsed() * 1e-9;
    return estimate;
}

constexpr double kScale = 0.085;

struct RasterRun {
    double seconds;   // wall time of the writer
    double estimate;  // the job's time, 0 without a clock
};

// Into `path`; /dev/null leaves the writer's own work alone, with no disk.
RasterRun WriteRaster(const QImage &scanned, bool gray, bool timed, const QString &path)
{
    RasterSettings settings;
    settings.origin = QPointF(5, 5);
    settings.scale = kScale;
    settings.travelSpeed = 3000;
    settings.feedSpeed = 1000;
    settings.power = 255;
    const RasterLines lines = RasterLines::Translated();
    Gcode::JobClock clock;
    QElapsedTimer timer;
    timer.start();
    Gcode::Writer out;
    out.Open(path.toStdString());
    RasterGroupWriter writer(out, lines, settings, gray ? PowerStyle::Calibrated : PowerStyle::Constant,
                             scanned.width());
    writer.SetClock(timed ? &clock : nullptr);
    ScanRule rule;
    rule.step = Raster::RowStep(settings.scale);
    if (gray)
        writer.WriteGray(scanned, rule);
    else
        writer.WriteBlackWhite(scanned, rule);
    out.Close();
    return {timer.nsecsElapsed() * 1e-9, timed ? clock.Seconds() : 0.0};
}

double ExportSeconds(const QImage &picture, bool gray, float *estimate)
{
    Bitmap2Gcode converter;
    converter.origin = QPointF(0, 0);
    converter.SetTravelSpeed(3000);
    converter.SetFeedSpeed(1000);
    converter.SetPower(255);
    QElapsedTimer timer;
    timer.start();
    if (gray)
        converter.ExportGrayPixEX(picture, QStringLiteral("export.gcode"), kScale);
    else
        converter.ExportBlackPix(picture, QStringLiteral("export.gcode"), kScale);
    const double seconds = timer.nsecsElapsed() * 1e-9;
    *estimate = converter.TakeEstimatedTime();
    return seconds;
}

// Wall seconds of `kestrova --export` of the picture (the window's whole
// pipeline: threshold editor, working picture, conversion, hand-over), or -1.
double CommandLineSeconds(bool gray)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(KESTROVA_BIN_DIR "/kestrova"),
                  {"--export", "cli.gcode", "--mode", gray ? "gray" : "bw", "--width", "170", "photo.png"});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() * 1e-9;
}

void RasterCase(const QImage &picture, bool gray)
{
    const QImage scanned = gray ? Raster::GrayScanSource(picture) : Raster::OpaqueRgb32(picture);
    std::printf("raster %s, %d x %d at %.3f mm:\n", gray ? "gray" : "black/white", picture.width(),
                picture.height(), kScale);
    const QString null = QStringLiteral("/dev/null");
    for (int run = 0; run < 3; ++run) {
        float estimate = 0;
        const double exportSeconds = ExportSeconds(picture, gray, &estimate);
        RasterRun plain{1e9, 0}, timed{1e9, 0};
        for (int i = 0; i < 3; ++i) {
            plain.seconds = std::min(plain.seconds, WriteRaster(scanned, gray, false, null).seconds);
            timed.seconds = std::min(timed.seconds, WriteRaster(scanned, gray, true, null).seconds);
        }
        double readSeconds = 0;
        const double fileEstimate = FileSeconds(QStringLiteral("export.gcode"), &readSeconds);
        const double bytes = double(QFile(QStringLiteral("export.gcode")).size());
        const double model = timed.seconds - plain.seconds;
        const double commandLine = CommandLineSeconds(gray);
        std::printf("  run %d: export %.3f s (%.0f MB); the model %.3f s (writer %.3f s, with it %.3f s): "
                    "%.1f %% of the export, %.1f %% of `kestrova --export` (%.3f s); job %.0f s (file read "
                    "back: %.0f s); --estimate reads %.0f MB/s\n",
                    run + 1, exportSeconds, bytes / 1e6, model, plain.seconds, timed.seconds,
                    100 * model / exportSeconds, 100 * model / commandLine, commandLine, double(estimate),
                    fileEstimate, bytes / readSeconds / 1e6);
    }
}

void VectorCase(VectorParams params, const char *dialect)
{
    std::printf("outline, 16800 small outlines, nearest path order, %s:\n", dialect);
    double estimate = 0;
    const auto exportSeconds = [&params, &estimate](bool timed) {
        params.timed = timed;
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            estimate = ConvertSvgFile("drawing.svg", "drawing.gcode", params).seconds;
            best = std::min(best, timer.nsecsElapsed() * 1e-9);
        }
        return best;
    };
    for (int run = 0; run < 3; ++run) {
        const double plain = exportSeconds(false);
        const double timed = exportSeconds(true);
        double readSeconds = 0;
        const double fileEstimate = FileSeconds(QStringLiteral("drawing.gcode"), &readSeconds);
        const double bytes = double(QFile(QStringLiteral("drawing.gcode")).size());
        std::printf("  run %d: export %.3f s, without timing %.3f s: the model %.1f %% of the export; "
                    "job %.0f s (file read back: %.0f s); --estimate reads %.0f MB/s\n",
                    run + 1, timed, plain, 100 * (timed - plain) / timed, estimate, fileEstimate,
                    bytes / readSeconds / 1e6);
    }
}

void Vector()
{
    QFile svg(QStringLiteral("drawing.svg"));
    svg.open(QIODevice::WriteOnly);
    svg.write(benchdrawings::TracedLikeDrawing(120, 140));
    svg.close();
    VectorParams params = benchdrawings::BenchParams();
    for (const Gcode::Dialect dialect : {Gcode::Dialect::Specified, Gcode::Dialect::Grbl}) {
        params.dialect = {dialect, 1000, false};
        VectorCase(params, dialect == Gcode::Dialect::Grbl ? "grbl" : "house format");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int size = argc > 1 ? std::max(QByteArray(argv[1]).toInt(), 10) : 2000;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QImage picture = benchpictures::PhotoLikePicture(size);
    picture.save(QStringLiteral("photo.png"));
    RasterCase(picture, false);
    RasterCase(picture, true);
    Vector();
    return 0;
}
