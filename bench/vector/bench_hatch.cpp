// Hatching benchmark: a filled 100 x 100 mm drawing (a disc with a ring of
// holes and a square of small stars, both fill-rules) hatched at 0.1 mm, as
// the whole fill conversion (ConvertSvgFile in fill mode, each dialect)
// against writing its G-code bytes at once, and the hatching alone. Three
// runs of each; the target is under one second for the conversion.
// Run from any folder; files go to a temporary one.

#include "vector/contourconversion.h"
#include "vector/hatching.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QByteArray FilledDrawing()
{
    QByteArray ring = "<path fill-rule='evenodd' d='M50 2 A48 48 0 1 1 49.99 2 Z";
    for (int k = 0; k < 24; ++k) {
        const double a = k * M_PI / 12, x = 50 + 30 * std::cos(a), y = 50 + 30 * std::sin(a);
        ring += QStringLiteral(" M%1 %2 h6 v6 h-6 Z").arg(x - 3).arg(y - 3).toLatin1();
    }
    QByteArray body = ring + "'/>";
    for (int i = 0; i < 100; ++i) {
        const double x = 40 + (i % 10) * 2, y = 40 + (i / 10) * 2;
        body += QStringLiteral("<path d='M%1 %2 l0.6 1.8 l-1.6 -1.1 h2 l-1.6 1.1 Z'/>").arg(x).arg(y).toLatin1();
    }
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" "
           "viewBox=\"0 0 100 100\">" + body + "</svg>\n";
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    QFile svg(QStringLiteral("filled.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(FilledDrawing()) < 0)
        return 1;
    svg.close();
    VectorParams params;
    params.SetLaserPower(200);
    params.diagnostics = nullptr;
    params.cutting.mode = ContourMode::Fill;
    params.cutting.hatch.interval = 0.1;
    HatchRegion square;
    square.polygons = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
    for (int run = 1; run <= 6; ++run) {
        params.dialect.dialect = run <= 3 ? Gcode::Dialect::Grbl : Gcode::Dialect::Specified;
        auto start = Clock::now();
        const VectorCore::ConversionResult result = VectorCore::ConvertSvgFile("filled.svg", "filled.gcode", params);
        const double conversion = Seconds(start);
        QFile gcode(QStringLiteral("filled.gcode"));
        if (result.status != 0 || !gcode.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = gcode.readAll();
        start = Clock::now();
        std::FILE *out = std::fopen("copy.gcode", "w");
        if (!out)
            return 1;
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
        std::fclose(out);
        const double plain = Seconds(start);
        start = Clock::now();
        const std::size_t lines = Hatch({square}, params.cutting.hatch).size();
        const double hatch = Seconds(start);
        std::printf("%s run %d: fill conversion %.3f s (%.1f MB, job %.0f s); the same bytes written at once %.3f s, "
                    "ratio %.2f; hatching a 100 mm square alone %.4f s (%zu lines)\n",
                    run <= 3 ? "grbl" : "house format", (run - 1) % 3 + 1, conversion, bytes.size() / 1e6, double(result.seconds), plain, conversion / plain, hatch,
                    lines);
    }
    return 0;
}
