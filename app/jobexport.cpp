#include "app/jobexport.h"

#include "app/filehandover.h"
#include "app/layeredconversion.h"
#include "common/fileerror.h"
#include "common/settings.h"
#include "common/machineconfig.h"

#include "raster/bitmap2gcode.h"
#include "imageprep/bitmap2svg.h"
#include "vector/contourconversion.h"
#include "vector/svgreader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSvgRenderer>

#include <thread>

namespace JobExport {

QStringList WorkingFiles()
{
    QStringList names = {kWorkingPicture, kWorkingDrawing, kWorkingGcode};
    for (const char *name : {WorkingFile::kGrayPreview, WorkingFile::kHalftone, WorkingFile::kDotsPicture,
                             WorkingFile::kDotsDrawing, WorkingFile::kPrintPicture, WorkingFile::kSceneDrawing})
        names << QString::fromLatin1(name);
    return names;
}

void RemoveWorkingFiles()
{
    for (const QString &name : WorkingFiles())
        QFile::remove(name);
}

QStringList ProgramFiles()
{
    QStringList names = WorkingFiles();
    for (const char *name : {WorkingFile::kQrPicture, IniSettings::kConfigFile, IniSettings::kSliceFile,
                             "dataFile_zh.json", "dataFile_en.json", "dataFile_ko.json", WorkingFile::kGcodeHeader,
                             WorkingFile::kGcodeFooter})
        names << QString::fromLatin1(name);
    return names;
}

namespace {

QString CanonicalPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

}  // namespace

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return CanonicalPath(a) == CanonicalPath(b);
}

QString ProtectedFileAt(const QString &target, const QStringList &inputs)
{
    for (const QString &file : inputs + ProgramFiles()) {
        if (IsSameFile(target, file))
            return file;
    }
    return QString();
}

QString WorkingFileBlockedByFolder()
{
    for (const QString &name : WorkingFiles()) {
        if (QFileInfo(name).isDir())
            return name;
    }
    return QString();
}

bool IsSvgFile(const QString &path)
{
    return QFileInfo(path).suffix() == QLatin1String("svg");
}

PictureFile::Problem ReadDrawing(const QString &path, QByteArray *text, QString *detail)
{
    const PictureFile::Problem problem = PictureFile::CheckFile(path, detail);
    if (problem != PictureFile::Problem::None)
        return problem;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = file.errorString();
        return PictureFile::Problem::Unopenable;
    }
    const QByteArray document = file.readAll();
    if (!QSvgRenderer(document).isValid())
        return PictureFile::Problem::NotADrawing;
    if (text)
        *text = document;
    return PictureFile::Problem::None;
}

MachineParams ComputeMachineParams(int speed, int power, int speedFactor, int powerScale)
{
    MachineParams p;
    p.travel = speed * speedFactor * 12;
    p.feed = speed * speedFactor * 60 / 100;
    p.laser = power * powerScale / 100;
    return p;
}

QString FormatEstimatedTime(float seconds)
{
    // A zero speed makes the estimate infinite; a time beyond whole seconds
    // in 64 bits has no text either.
    if (!(seconds >= 0 && seconds < 9.0e18f))
        return QString();
    const long long s = static_cast<long long>(seconds);
    const auto tr = [](const char *text) { return QCoreApplication::translate("Draw", text); };
    if (seconds <= 60)
        return tr("%1s").arg(s);
    if (seconds < 3600)
        return tr("%1min %2s").arg(s / 60).arg(s % 60);
    return tr("%1h %2min %3s").arg(s / 3600).arg(s % 3600 / 60).arg(s % 60);
}

bool CopySvgToWorkingDrawing(const QString &path)
{
    if (path == kWorkingDrawing)
        return true;
    QFile::remove(kWorkingDrawing);
    // Whole or not at all: a cut copy must not pass for the drawing.
    QFile source(path);
    QSaveFile copy(kWorkingDrawing);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (!PictureFile::WriteAll(copy, bytes.constData(), bytes.size(), nullptr)) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}

bool TraceWorkingPicture(QString *error)
{
    return TraceRun().Run(error);
}

bool TraceWorkingPicture(const QImage &picture, QSize *page, QString *error)
{
    TraceRun run(picture);
    const bool traced = run.Run(error);
    if (page)
        *page = run.Page();
    return traced;
}

TraceRun::TraceRun() : tracer(std::make_unique<Bitmap2Svg>()) {}

TraceRun::TraceRun(const QImage &picture, bool makeDrawing, DrawingMade made)
    : tracer(std::make_unique<Bitmap2Svg>()), picture(picture), makeDrawing(makeDrawing), made(std::move(made))
{
}

TraceRun::~TraceRun() = default;

// The tracer is used as a plain object here: tracing and writing the drawing
// touch none of its widget state. The tracer tells a write cut short (a full
// disk), so the drawing needs no parse afterwards.
bool TraceRun::Run(QString *error)
{
    if (picture.isNull())
        tracer->TraceImage(QStringLiteral("./") + kWorkingPicture);
    else
        tracer->TraceImage(picture);
    QFile::remove(kWorkingDrawing);
    // The drawing in memory is made while the file is written: both only read the trace.
    std::shared_ptr<const SvgDrawing> inMemory;
    std::thread maker;
    if (makeDrawing) {
        maker = std::thread([this, &inMemory] {
            inMemory = MakeDrawing();
            if (made)
                made(inMemory);
        });
    }
    QString why;
    const bool written = tracer->SaveSvg(kWorkingDrawing, &why);
    if (maker.joinable())
        maker.join();
    if (written) {
        drawing = std::move(inMemory);
        return true;
    }
    if (error)
        *error = why;
    return false;
}

QSize TraceRun::Page() const
{
    return tracer->Page();
}

std::shared_ptr<const SvgDrawing> TraceRun::Drawing() const
{
    return drawing;
}

std::shared_ptr<const SvgDrawing> TraceRun::MakeDrawing() const
{
    PagePolygons polygons;
    const QSize page = tracer->Page();
    polygons.pageWidth = page.width();
    polygons.pageHeight = page.height();
    for (const QPolygonF &path : tracer->Paths()) {
        polygons.pointCounts.push_back(path.size());
        for (const QPointF &p : path)
            polygons.points.insert(polygons.points.end(), {p.x(), p.y()});
    }
    auto made = std::make_shared<SvgDrawing>();
    if (!MakeTracedDrawing(polygons, *made))
        return nullptr;
    return made;
}

void KeptDrawing::Keep(std::shared_ptr<const SvgDrawing> drawing)
{
    const QFileInfo file(kWorkingDrawing);
    kept = drawing && file.isFile() ? std::move(drawing) : nullptr;
    size = file.size();
    modified = file.lastModified().toMSecsSinceEpoch();
}

std::shared_ptr<const SvgDrawing> KeptDrawing::IfCurrent() const
{
    const QFileInfo file(kWorkingDrawing);
    if (!kept || !file.isFile() || file.size() != size || file.lastModified().toMSecsSinceEpoch() != modified)
        return nullptr;
    return kept;
}

void StoreArtworkOffset(const QPointF &pos)
{
    IniSettings::Vorlix::Store({{IniSettings::Vorlix::kXOffset, pos.x()}, {IniSettings::Vorlix::kYOffset, pos.y()}});
}

namespace {

bool HasGcode()
{
    const QFileInfo written(kWorkingGcode);
    return written.isFile() && written.size() > 0;
}

}  // namespace

// Returns false when the job cannot be converted (nothing is written then).
bool ConvertRasterArtwork(const Job &job, const Progress &progress, float *seconds, QString *failure,
                          const LayerTarget *layer)
{
    const Artwork &art = job.artwork;
    const QImage picture = art.picture.isNull() ? PictureFile::Read(kWorkingPicture).image : art.picture;
    if (picture.isNull() || art.sourcePixelWidth <= 0)
        return false;
    const double scale = art.widthMm / art.sourcePixelWidth;
    qDebug() << "the image width scale is:" << scale;
    Bitmap2Gcode converter;
    converter.origin = art.origin;
    converter.SetTravelSpeed(art.params.travel);
    converter.SetFeedSpeed(art.params.feed);
    converter.SetPower(float(art.params.laser));
    converter.SetMotionLimits(job.machine);
    converter.SetDialect(job.dialect);
    converter.SetOptions(art.raster);
    if (layer)
        converter.SetLayerFile(layer->file, layer->timer);
    if (progress)
        converter.SetProgress([&progress](int row, int rows) { progress(row, rows); });
    if (art.kind == JobKind::RasterBlackWhite)
        converter.ExportBlackPix(picture, kWorkingGcode, scale);
    else
        converter.ExportGrayPixEX(picture, kWorkingGcode, scale);
    *seconds = converter.TakeEstimatedTime();
    *failure = converter.FileFailure();
    if (progress)
        progress(picture.height(), picture.height());
    return true;
}

namespace {

// The vector conversion's parameters of the job: its frame where the artwork
// lies, the feeds, the power, the mode and the heights, the dialect, the path
// order and the machine the estimate is for.
VectorParams VectorParamsOf(const Job &job, std::FILE *diagnostics)
{
    const Artwork &art = job.artwork;
    VectorParams params;
    params.width = art.widthMm;
    params.height = art.heightMm;
    params.xOffset = float(art.origin.x());
    params.yOffset = float(art.origin.y());
    params.feedSpeed = float(art.params.feed);
    params.travelSpeed = float(art.params.travel);
    params.printMode = art.kind == JobKind::VectorCnc ? 1 : 0;
    params.SetLaserPower(art.params.laser);
    params.printZ = art.cncFeedZ;
    params.travelZ = art.cncTravelZ;
    params.motionLimits = job.machine;
    params.dialect = job.dialect;
    params.pathOrder = job.nearestPathOrder ? VectorPathOrder::Nearest : VectorPathOrder::Random;
    params.tolerance = job.tolerance;
    params.cutting = art.cutting;
    params.cutting.airAssist = job.airAssist;
    params.diagnostics = diagnostics;
    return params;
}

}  // namespace

// The vector conversion of the drawing at hand, or else of the working
// drawing's file (a layer needs the drawing at hand).
bool ConvertVectorArtwork(const Job &job, std::FILE *diagnostics, const Progress &progress, float *seconds,
                          QStringList *messages, QString *failure, const LayerTarget *layer)
{
    const VectorParams params = VectorParamsOf(job, diagnostics);
    VectorCore::ConversionProgress paths;
    if (progress)
        paths = [&progress](long written, long total) { progress(written, total); };
    const QByteArray output = QFile::encodeName(kWorkingGcode);
    VectorCore::ConversionResult result;
    if (layer && job.artwork.drawing)
        result = VectorCore::ConvertDrawingLayer(*job.artwork.drawing, {layer->file, layer->timer}, params, paths);
    else if (layer)
        return false;
    else if (job.artwork.drawing)
        result = VectorCore::ConvertDrawing(*job.artwork.drawing, output.constData(), params, paths);
    else
        result = VectorCore::ConvertSvgFile(QFile::encodeName(kWorkingDrawing).constData(), output.constData(),
                                            params, paths);
    *seconds = result.seconds;
    if (result.writeError != 0)
        *failure = FileError::Reason(result.writeError);
    for (const std::string &message : result.drawingMessages)
        *messages << QString::fromStdString(message);
    return result.Written();
}

Gcode::MotionLimits MachineMotionLimits()
{
    const MachineConfig::Values machine = MachineConfig::Load();
    return Gcode::MotionLimits::Uniform(machine.maxRate, machine.acceleration, machine.junctionDeviation)
        .WithZ(machine.maxRateZ, machine.accelerationZ);
}

Job JobForConfiguredMachine()
{
    const MachineConfig::Values machine = MachineConfig::Load();
    Job job;
    job.machine = MachineMotionLimits();
    job.dialect = Gcode::DialectFromConfig(machine);
    job.nearestPathOrder = machine.pathOrder == MachineConfig::PathOrder::Nearest;
    job.tolerance = machine.tolerance;
    job.airAssist = machine.airAssist;
    return job;
}

bool CncHeightsRefused(const Job &job)
{
    return job.artwork.kind == JobKind::VectorCnc && job.dialect.dialect == Gcode::Dialect::Grbl
        && !Gcode::Grbl::TravelAboveCut(job.artwork.cncFeedZ, job.artwork.cncTravelZ);
}

bool FeedRefused(const Job &job)
{
    return job.artwork.params.feed <= 0 || job.artwork.params.travel <= 0;
}

ConversionRun::ConversionRun(const Job &job, std::FILE *diagnostics) : layers{job}, diagnostics(diagnostics) {}

ConversionRun::ConversionRun(std::vector<Job> layers, std::FILE *diagnostics)
    : layers(std::move(layers)), diagnostics(diagnostics)
{
}

ConversionResult ConversionRun::Run(const Progress &progress)
{
    if (layers.size() != 1 || layers.front().artwork.passes != 1)
        return ConvertLayers(layers, progress, diagnostics);
    const Job &job = layers.front();
    // An old local.gcode must never pass for the result of this conversion.
    QFile::remove(kWorkingGcode);
    ConversionResult result;
    if (CncHeightsRefused(job) || FeedRefused(job))
        return result;
    if (IsVectorJob(job.artwork.kind))
        ConvertVectorArtwork(job, diagnostics, progress, &result.seconds, &result.drawingMessages, &result.failure);
    else if (!ConvertRasterArtwork(job, progress, &result.seconds, &result.failure))
        return result;
    result.written = HasGcode();
    return result;
}

ConversionResult ConvertToLocalGcode(const Job &job, const Progress &progress, std::FILE *diagnostics)
{
    return ConversionRun(job, diagnostics).Run(progress);
}

bool CopyLocalGcodeTo(const QString &target, QString *error)
{
    return FileHandover::HandOver(kWorkingGcode, target, error);
}

}  // namespace JobExport
