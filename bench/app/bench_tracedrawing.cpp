// The traced drawing's way into the vector core, on the 2000 x 2600 blob
// picture of bench_export: the parse phase (VectorPhaseTimes::parse: reading
// and measuring) when the core reads the written black_white.svg, against
// the drawing handed over in memory, and the time the tracer spends making
// that drawing beside its write. Each way is tried right after the other,
// seven times, and the best try of each is kept, so the ratio comes from one run.

#include "app/jobexport.h"
#include "bench/support/benchpictures.h"
#include "vector/contourconversion.h"
#include "vector/svgreader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    const QImage picture = benchpictures::BlobPicture(2000, 2600).convertToFormat(QImage::Format_RGB32);
    double traceAlone = 1e9, traceWithDrawing = 1e9, fromFile = 1e9, fromMemory = 1e9;
    std::shared_ptr<const SvgDrawing> drawing;
    for (int attempt = 0; attempt < 7; ++attempt) {
        for (const bool make : {false, true}) {
            JobExport::TraceRun trace(picture, make);
            QElapsedTimer timer;
            timer.start();
            if (!trace.Run())
                return 1;
            (make ? traceWithDrawing : traceAlone) = std::min(make ? traceWithDrawing : traceAlone, timer.nsecsElapsed() / 1e9);
            if (make)
                drawing = trace.Drawing();
        }
        if (!drawing)
            return 1;
        VectorParams params;
        params.diagnostics = nullptr;
        fromFile = std::min(fromFile, VectorCore::ConvertSvgFile(WorkingFile::kDrawing, "file.gcode", params).times.parse);
        fromMemory = std::min(fromMemory, VectorCore::ConvertDrawing(*drawing, "memory.gcode", params).times.parse);
    }
    std::printf("%zu paths, %zu points\n", drawing->paths.size(), drawing->points.size() / 2);
    std::printf("parse phase: file %.1f ms, in memory %.1f ms, ratio %.2f\n", fromFile * 1e3, fromMemory * 1e3,
                fromMemory / fromFile);
    std::printf("trace and write: alone %.1f ms, making the drawing beside it %.1f ms, ratio %.2f\n",
                traceAlone * 1e3, traceWithDrawing * 1e3, traceWithDrawing / traceAlone);
    return 0;
}
