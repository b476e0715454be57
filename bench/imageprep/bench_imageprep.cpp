// Image preparation benchmark on a 2000 x 2000 photo-like picture made here:
// threshold apply against one PNG decode of the same picture, tracing with
// QxPotrace against the potrace command on the same bitmap, the sketch and
// dither effects, and the stippling program with 5000 dots. Every figure is
// the median of a few runs; ratios compare figures of this one run.
//
//   build/bench/imageprep/bench_imageprep [side]

#include "imageprep/bitmap2svg.h"
#include "imageprep/dither.h"
#include "imageprep/dotseffect.h"
#include "imageprep/imgbinaryedit.h"
#include "imageprep/qxpotrace.h"
#include "imageprep/sketch.h"
#include "imageprep/threshold.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Milliseconds of the median of runs calls.
double MedianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Smooth light and shade, a few soft blobs and some grain, like a photo.
QImage PhotoLikePicture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    uint32_t seed = 12345;
    auto grain = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24) % 21 - 10;
    };
    const double s = side;
    for (int y = 0; y < side; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double u = x / s, v = y / s;
            double tone = 128 + 60 * std::sin(6.0 * u + 2.0 * v) * std::cos(4.0 * v - u);
            tone -= 90 * std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.35) * (v - 0.35)) / 0.01);
            tone += 80 * std::exp(-((u - 0.7) * (u - 0.7) + (v - 0.6) * (v - 0.6)) / 0.02);
            tone -= 70 * (std::fmod(u * 9.0 + v * 3.0, 1.0) < 0.08 ? 1.0 : 0.0);
            const int g = qBound(0, int(tone) + grain(), 255);
            row[x] = qRgb(qBound(0, g + 20, 255), g, qBound(0, g - 15, 255));
        }
    }
    return image;
}

// The dark pixels (gray below 128) as a binary PBM, 1 = black.
bool WritePbm(const QImage &bitmap, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("P4\n%1 %2\n").arg(bitmap.width()).arg(bitmap.height()).toLatin1());
    QByteArray line((bitmap.width() + 7) / 8, 0);
    for (int y = 0; y < bitmap.height(); ++y) {
        line.fill(0);
        const QRgb *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            if (qGray(row[x]) < 128 && qAlpha(row[x]) != 0)
                line[x / 8] = char(uchar(line[x / 8]) | (0x80 >> (x % 8)));
        file.write(line);
    }
    return true;
}

void Report(const char *what, double ms)
{
    std::printf("  %-44s %9.1f ms\n", what, ms);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KESTROVA_TOOLS_DIR"))
        qputenv("KESTROVA_TOOLS_DIR", KESTROVA_BIN_DIR);
    QApplication app(argc, argv);
    const int side = argc > 1 ? std::max(64, atoi(argv[1])) : 2000;

    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QImage photo = PhotoLikePicture(side);
    photo.save(QStringLiteral("photo.png"), "PNG");
    std::printf("Image preparation benchmark, %d x %d photo-like picture\n", side, side);

    // Threshold against decoding the same picture.
    const double decode = MedianMs(5, [] {
        QImageReader reader(QStringLiteral("photo.png"));
        reader.read();
    });
    QImage bitmap;
    const double threshold = MedianMs(11, [&] { bitmap = ThresholdImage(photo, 128); });
    Report("PNG decode", decode);
    Report("threshold apply (ThresholdImage)", threshold);
    std::printf("  threshold / PNG decode = %.3f (target below 0.1)\n", threshold / decode);
    {
        // The same step as the user sees it: slider move, preview scaling, Slice.ini.
        ImgBinaryEdit editor(nullptr);
        editor.show();
        editor.SetImage(photo);
        QSlider *slider = editor.findChild<QSlider *>(QStringLiteral("horizontalSlider"));
        int t = 100;
        const double window = MedianMs(11, [&] { slider->setValue(++t); });
        Report("editor slider step (threshold + previews)", window);
        std::printf("  editor slider step / PNG decode = %.3f\n\n", window / decode);
    }

    // Tracing the same bitmap, in-process against the potrace command.
    bitmap.save(QStringLiteral("black_white.png"), "PNG");
    WritePbm(bitmap, QStringLiteral("black_white.pbm"));
    int polygons = 0;
    const double trace = MedianMs(3, [&] {
        QxPotrace tracer;
        tracer.setBezierPrecision(10);
        tracer.trace(bitmap);
        polygons = tracer.polygons().size();
    });
    const double traceSvg = MedianMs(3, [] {
        Bitmap2Svg tracer;
        tracer.TraceImage(QStringLiteral("black_white.png"));
        tracer.SaveSvg(QStringLiteral("black_white.svg"));
    });
    Report("QxPotrace::trace", trace);
    Report("Bitmap2Svg read + trace + write SVG", traceSvg);
    std::printf("  (%d outlines)\n", polygons);
    const QString potrace = QStandardPaths::findExecutable(QStringLiteral("potrace"));
    if (potrace.isEmpty()) {
        std::printf("  potrace command not found: comparison skipped\n\n");
    } else {
        const double command = MedianMs(3, [&] {
            QProcess::execute(potrace, {"-b", "svg", "-o", "potrace.svg", "black_white.pbm"});
        });
        Report("potrace command (PBM in, SVG out)", command);
        std::printf("  QxPotrace::trace / potrace command = %.2f (target within 1.5)\n", trace / command);
        std::printf("  Bitmap2Svg whole job / potrace command = %.2f\n\n", traceSvg / command);
    }

    // The effects.
    Report("sketch", MedianMs(3, [&] { SketchImage(photo); }));
    Report("dither", MedianMs(3, [&] { AtkinsonDither(photo); }));
    const QString stippler = StipplerProgram();
    const double stipple = MedianMs(3, [&] {
        QProcess::execute(stippler, {"-s", "5000", "-z", "1", "photo.png", "dots.svg"});
    });
    Report("stippler program, 5000 dots", stipple);
    return 0;
}
