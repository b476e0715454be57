// Raster export speed: a 4000 x 4000 photo-like picture (made here) exported
// in black/white and through the calibrated gray export at 0.05 and 0.1 mm per
// pixel. For each case it prints pixels per second, G-code megabytes per second,
// the ratio of the export time to writing the same bytes (the exported file's
// own content, read back) to a file with one buffered write, and the peak
// memory of the export against the picture's own bytes. For comparison it also
// gives the ratio to writing as many bytes as 1 MiB blocks of one buffer that
// stays in the cache: a lower bound for any writer of freshly made text.
//
// The same cases are also written in the grbl dialect, with their sizes
// (bytes and lines) beside the house format's; and a Floyd-Steinberg dithered
// grbl export against the threshold one, with their lines, the time a line
// and the burn picture's own time.
//
// Each time is the best of three runs, as the machine may be shared; before
// each timed write no other output file is left and dirty pages are synced.
// Run from the build folder: bench/raster/bench_raster [size [case-name-part]]
#include "bench/support/benchpictures.h"
#include "raster/bitmap2gcode.h"
#include "raster/burnpicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

long StatusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak: the kernel sets VmHWM back to the current resident size.
void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Seconds to open a file, write `bytes` into it with one buffered write, and
// close it.
double OneWriteSeconds(const QByteArray &bytes)
{
    QFile out(QStringLiteral("plain.gcode"));
    ::sync();
    QElapsedTimer timer;
    timer.start();
    out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    out.write(bytes);
    out.close();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(QStringLiteral("plain.gcode"));
    return seconds;
}

// The same for `bytes` bytes written as 1 MiB blocks of `chunk`, one hot buffer.
double HotBlockWriteSeconds(const QByteArray &chunk, qint64 bytes)
{
    QFile out(QStringLiteral("plain.gcode"));
    ::sync();
    QElapsedTimer timer;
    timer.start();
    out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        out.write(chunk.constData(), qMin<qint64>(left, chunk.size()));
    out.close();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(QStringLiteral("plain.gcode"));
    return seconds;
}

QByteArray ReadAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));  // the exports' debug lines stay quiet
    const int size = argc > 1 ? QByteArray(argv[1]).toInt() : 4000;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    const long residentBefore = StatusKiB("VmRSS:");
    const QImage picture = benchpictures::PhotoLikePicture(size);
    const double pictureMiB = double(picture.sizeInBytes()) / (1 << 20);
    std::printf("picture %d x %d, %.1f MiB; %.1f MiB resident before it was made\n", size, size, pictureMiB,
                residentBefore / 1024.0);
    std::printf("%-22s %9s %11s %10s %10s %7s %10s %13s\n", "case", "seconds", "Mpixel/s", "MiB", "MiB/s",
                "ratio", "ratio/hot", "peak/picture");

    struct Case {
        const char *name;
        bool gray;
        double scale;
        bool grbl = false;
        Raster::DitherKind dither = Raster::DitherKind::Threshold;
    };
    const Case cases[] = {{"black/white 0.05", false, 0.05},      {"black/white 0.1", false, 0.1},
                          {"gray calibrated 0.05", true, 0.05},   {"gray calibrated 0.1", true, 0.1},
                          {"grbl black/white 0.05", false, 0.05, true}, {"grbl black/white 0.1", false, 0.1, true},
                          {"grbl gray 0.05", true, 0.05, true},   {"grbl gray 0.1", true, 0.1, true},
                          {"grbl floyd 0.05", false, 0.05, true, Raster::DitherKind::Floyd},
                          {"grbl floyd 0.1", false, 0.1, true, Raster::DitherKind::Floyd}};
    double worstRatio = 0, worstHotRatio = 0, worstPeak = 0;
    double thresholdSeconds[2] = {0, 0}, floydSeconds[2] = {0, 0};  // grbl, at 0.05 and 0.1
    qint64 thresholdLines[2] = {0, 0}, floydLines[2] = {0, 0};
    for (const Case &c : cases) {
        if (!QByteArray(c.name).contains(only))
            continue;
        double seconds = 1e30, plain = 1e30, hot = 1e30;
        long peakKiB = 0;
        qint64 bytes = 0, lines = 0;
        float estimate = 0;
        for (int run = 0; run < 3; ++run) {
            QFile::remove(QStringLiteral("local.gcode"));
            Bitmap2Gcode converter;
            converter.origin = QPointF(0, 0);
            converter.SetTravelSpeed(3000);
            converter.SetFeedSpeed(1000);
            converter.SetPower(255);
            Gcode::DialectOptions dialect;
            dialect.dialect = c.grbl ? Gcode::Dialect::Grbl : Gcode::Dialect::Specified;
            converter.SetDialect(dialect);
            RasterOptions options;
            options.dither = c.dither;
            converter.SetOptions(options);
            ::sync();  // both timed writes start without dirty pages of the other
            ResetPeakMemory();
            QElapsedTimer timer;
            timer.start();
            if (c.gray)
                converter.ExportGrayPixEX(picture, QStringLiteral("local.gcode"), c.scale);
            else
                converter.ExportBlackPix(picture, QStringLiteral("local.gcode"), c.scale);
            seconds = std::min(seconds, timer.nsecsElapsed() / 1e9);
            peakKiB = std::max(peakKiB, StatusKiB("VmHWM:"));
            estimate = converter.TakeEstimatedTime();
            const QByteArray content = ReadAll(QStringLiteral("local.gcode"));
            bytes = content.size();
            lines = content.count('\n');
            QFile::remove(QStringLiteral("local.gcode"));
            plain = std::min(plain, OneWriteSeconds(content));
            hot = std::min(hot, HotBlockWriteSeconds(content.left(1 << 20), bytes));
        }
        const double mib = double(bytes) / (1 << 20);
        const double ratio = seconds / plain;
        const double hotRatio = seconds / hot;
        const double peak = peakKiB / 1024.0 / pictureMiB;
        if (c.grbl && !c.gray) {
            const bool floyd = c.dither == Raster::DitherKind::Floyd;
            (floyd ? floydSeconds : thresholdSeconds)[c.scale < 0.07 ? 0 : 1] = seconds;
            (floyd ? floydLines : thresholdLines)[c.scale < 0.07 ? 0 : 1] = lines;
        }
        if (!c.grbl) {  // the targets are the house format's
            worstRatio = std::max(worstRatio, ratio);
            worstHotRatio = std::max(worstHotRatio, hotRatio);
            worstPeak = std::max(worstPeak, peak);
        }
        std::printf("%-22s %9.3f %11.1f %10.1f %10.1f %7.2f %10.2f %13.2f\n", c.name, seconds,
                    double(picture.width()) * picture.height() / seconds / 1e6, mib, mib / seconds, ratio,
                    hotRatio, peak);
        std::printf("%-22s one write %.3f s, hot blocks %.3f s; estimate %.0f s; peak resident %.1f MiB\n", "",
                    plain, hot, double(estimate), peakKiB / 1024.0);
        std::printf("%-22s %lld bytes, %lld lines\n", "", (long long)bytes, (long long)lines);
    }
    std::printf("house format: worst ratio %.2f (target <= 3; %.2f to hot blocks), worst peak %.2f x the picture (target < 3)\n",
                worstRatio, worstHotRatio, worstPeak);
    for (int i = 0; i < 2; ++i) {
        if (!(thresholdSeconds[i] > 0 && floydSeconds[i] > 0))
            continue;
        // The dither's own share: the burn picture made alone (gray,
        // resampled to the rows' pitch, dithered), best of three.
        RasterOptions options;
        options.dither = Raster::DitherKind::Floyd;
        const double scale = i == 0 ? 0.05 : 0.1;
        double prepare = 1e30;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const Raster::BurnPicture burn = Raster::PrepareBurn(picture, scale, options, false);
            prepare = std::min(prepare, timer.nsecsElapsed() / 1e9 + (burn.image.isNull() ? 1 : 0));
        }
        std::printf("grbl Floyd-Steinberg against threshold at %s mm: %.2f (target <= 2); lines %.2f x, "
                    "time a line %.1f ns against %.1f ns; the burn picture alone %.3f s\n",
                    i == 0 ? "0.05" : "0.1", floydSeconds[i] / thresholdSeconds[i],
                    double(floydLines[i]) / double(thresholdLines[i]), floydSeconds[i] / floydLines[i] * 1e9,
                    thresholdSeconds[i] / thresholdLines[i] * 1e9, prepare);
    }
    QFile::remove(QStringLiteral("local.gcode"));
    return 0;
}
