// Toolpath preview speed: the gray job of a 2000 x 2000 picture (made here and
// exported with the calibrated gray converter at 0.085 mm per pixel, so that it
// fills the work area's width) previewed at 0.1 mm per pixel, against reading
// the same file once: chunked reads of 1 MiB that find every line end, the
// least any line reader does. Also the reader alone (parsing with the modal
// state, no drawing), and the peak memory of the preview against the file.
//
// Three rounds, each timing the three in turn on the file as the page cache
// holds it; every round's ratios are printed, then the best and the spread.
// Run from the build folder: bench/workspace/bench_preview [size]
#include "gcode/gcodefile.h"
#include "workspace/toolpathpreview.h"
#include "raster/bitmap2gcode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Gray waves over a gradient, with noise: gray changes along every row, as in
// a photograph, so the file is mostly power changes.
QImage WavyGrayPicture(int size)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    quint32 seed = 7;
    for (int y = 0; y < size; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            seed = seed * 1103515245u + 12345u;
            const double u = double(x) / size, v = double(y) / size;
            const double wave = 80 * std::sin(u * 11.0 + v * 3.0) * std::cos(v * 8.0 - u * 2.0);
            const int gray = int(140 + wave + 60 * (u - v) + double(seed >> 28) - 8);
            row[x] = uchar(std::clamp(gray, 0, 255));
        }
    }
    return image;
}

long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Reads the file once in 1 MiB chunks and counts its line ends.
double ReadOnceSeconds(const QString &path, long long &lines)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::vector<char> buffer(std::size_t(1) << 20);
    lines = 0;
    for (qint64 got; (got = file.read(buffer.data(), qint64(buffer.size()))) > 0;) {
        const char *p = buffer.data(), *end = p + got;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    return timer.nsecsElapsed() * 1e-9;
}

double ReaderSeconds(const QString &path, long long &blocks)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    Gcode::GcodeFile reader(&file);
    Gcode::Block block;
    blocks = 0;
    while (reader.Next(block))
        ++blocks;
    return timer.nsecsElapsed() * 1e-9;
}

double PreviewSeconds(const QString &path, Toolpath::PreviewResult &result)
{
    QElapsedTimer timer;
    timer.start();
    result = Toolpath::RenderPreview(path);
    return timer.nsecsElapsed() * 1e-9;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    const int size = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    const double scale = 170.0 / size;
    {
        Bitmap2Gcode converter;
        converter.SetTravelSpeed(3000);
        converter.SetFeedSpeed(1000);
        converter.SetPower(255);
        converter.ExportGrayPixEX(WavyGrayPicture(size), QStringLiteral("gray.gcode"), scale);
    }
    const QString path = QStringLiteral("gray.gcode");
    const double megabytes = QFileInfo(path).size() / 1e6;
    std::printf("gray job %d x %d at %.4g mm/pixel: %.1f MB\n", size, size, scale, megabytes);

    std::vector<double> previewToRead, readerToRead;
    long peak = 0;
    for (int round = 0; round < 3; ++round) {
        long long lines = 0, blocks = 0;
        const double read = ReadOnceSeconds(path, lines);
        const double parse = ReaderSeconds(path, blocks);
        Toolpath::PreviewResult result;
        ResetPeakMemory();
        const double preview = PreviewSeconds(path, result);
        peak = std::max(peak, PeakKiB());
        previewToRead.push_back(preview / read);
        readerToRead.push_back(parse / read);
        std::printf("round %d: read once %.3f s (%lld lines), reader %.3f s (%lld blocks), preview %.3f s "
                    "(%lld lines, %lld skipped, burn %.0f mm)  preview/read %.2f  reader/read %.2f\n",
                    round + 1, read, lines, parse, blocks, preview, (long long)result.report.counts.lines,
                    (long long)result.report.counts.skipped, result.report.burnMm, preview / read, parse / read);
    }
    const auto spread = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto [pLow, pHigh] = spread(previewToRead);
    const auto [rLow, rHigh] = spread(readerToRead);
    std::printf("preview / read once: %.2f .. %.2f over 3 rounds (limit 2)\n", pLow, pHigh);
    std::printf("reader alone / read once: %.2f .. %.2f\n", rLow, rHigh);
    std::printf("peak memory of the preview: %.1f MB for a %.1f MB file\n", peak / 1024.0, megabytes);
    return 0;
}
