#include "app/layeredconversion.h"

#include "common/fileerror.h"

#include "gcode/dialect.h"
#include "gcode/jobclock.h"
#include "gcode/linetimer.h"
#include "gcode/writer.h"
#include "raster/gcodelines.h"
#include "vector/contourconversion.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace JobExport {

bool MixesTools(const std::vector<Job> &layers)
{
    const auto cnc = [](const Job &job) { return job.artwork.kind == JobKind::VectorCnc; };
    return std::any_of(layers.cbegin(), layers.cend(), cnc) && !std::all_of(layers.cbegin(), layers.cend(), cnc);
}

QRectF LayersFrame(const std::vector<Job> &layers)
{
    QRectF frame;
    for (const Job &job : layers) {
        const QRectF r(job.artwork.origin, QSizeF(job.artwork.widthMm, job.artwork.heightMm));
        frame = frame.isNull() ? r : frame.united(r);
    }
    return frame;
}

namespace {

// The start or the end of the file, as the first layer's kind of file has
// them, for the frame around every layer.
enum class Part { Start, End };

void WriteFixedPart(Gcode::Writer &file, const std::vector<Job> &layers, Part part)
{
    const Job &first = layers.front();
    const Artwork &art = first.artwork;
    const QRectF frame = LayersFrame(layers);
    if (first.dialect.dialect == Gcode::Dialect::Grbl || IsVectorJob(art.kind)) {
        VectorParams params;
        params.dialect = first.dialect;
        params.printMode = art.kind == JobKind::VectorCnc ? 1 : 0;
        params.travelZ = art.cncTravelZ;
        params.xOffset = float(frame.left());
        params.yOffset = float(frame.top());
        params.width = frame.width();
        params.height = frame.height();
        if (part == Part::Start)
            VectorCore::WriteLayeredFileStart(file, params);
        else
            VectorCore::WriteLayeredFileEnd(file, params);
        return;
    }
    const RasterLines lines = RasterLines::Translated();
    if (part == Part::End) {
        RasterFile::WriteFooter(file, lines);
        return;
    }
    // The raster file's header with the feed of its first layer's kind.
    const bool blackWhite = art.kind == JobKind::RasterBlackWhite;
    const double areaHeight = 200;
    RasterFile::WriteHeader(file, lines, blackWhite ? lines.blackWhiteStart : lines.grayStart,
                            blackWhite ? 7200 : 3600);
    RasterFile::WriteFramePreviewAndPause(
        file, lines, {frame.left(), frame.right(), areaHeight - frame.top(), areaHeight - frame.bottom()});
    // The preview's light goes off: the travel to the first layer crosses
    // material outside every layer (a contour file's paths turn it off first).
    file.Text(lines.laserOff.constData(), std::size_t(lines.laserOff.size()));
}

bool HasGcode()
{
    const QFileInfo written(kWorkingGcode);
    return written.isFile() && written.size() > 0;
}

}  // namespace

ConversionResult ConvertLayers(const std::vector<Job> &layers, const Progress &progress, std::FILE *diagnostics)
{
    // An old local.gcode must never pass for the result of this conversion.
    QFile::remove(kWorkingGcode);
    ConversionResult result;
    if (layers.empty() || MixesTools(layers)
        || std::any_of(layers.cbegin(), layers.cend(),
                       [](const Job &job) { return CncHeightsRefused(job) || FeedRefused(job); }))
        return result;

    Gcode::Writer file;
    if (!file.Open(QFile::encodeName(kWorkingGcode).toStdString())) {
        result.failure = FileError::Reason(file.Error());
        return result;
    }
    Gcode::JobClock clock(layers.front().machine);
    Gcode::LineTimer timer(clock);
    const LayerTarget target{&file, &timer};

    qint64 passes = 0;
    for (const Job &job : layers)
        passes += std::max(job.artwork.passes, 1);
    qint64 done = 0;
    if (progress)
        progress(0, passes);

    // The file's reader is on for the fixed parts only: the layers turn it on
    // and off as their writers need.
    file.SetReader(&timer);
    WriteFixedPart(file, layers, Part::Start);
    file.SetReader(nullptr);
    for (Job job : layers) {
        job.machine = layers.front().machine;
        job.dialect = layers.front().dialect;
        for (int pass = 0; pass < std::max(job.artwork.passes, 1); ++pass) {
            float unused = 0;
            QStringList again;  // a pass after the first says the same of the drawing
            QString failure;    // the file's own errors are Close's
            const bool written = IsVectorJob(job.artwork.kind)
                ? ConvertVectorArtwork(job, diagnostics, {}, &unused, pass == 0 ? &result.drawingMessages : &again,
                                       &failure, &target)
                : ConvertRasterArtwork(job, {}, &unused, &failure, &target);
            if (!written) {
                file.Discard();
                return result;
            }
            if (progress)
                progress(++done, passes);
        }
    }
    file.SetReader(&timer);
    WriteFixedPart(file, layers, Part::End);
    file.SetReader(nullptr);
    if (!file.Close()) {
        result.failure = FileError::Reason(file.Error());
        file.Discard();
        return result;
    }
    timer.Finish();
    result.seconds = float(clock.Seconds());
    result.written = HasGcode();
    return result;
}

}  // namespace JobExport
