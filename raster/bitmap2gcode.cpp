#include "raster/bitmap2gcode.h"
#include "common/workingfiles.h"
#include "raster/burnpicture.h"

#include "gcode/linetimer.h"
#include "gcode/movetime.h"
#include "gcode/writer.h"
#include "raster/errordiffusion.h"
#include "raster/gcodelines.h"
#include "raster/grblrasterwriter.h"
#include "raster/halftone.h"
#include "raster/powerpreview.h"
#include "raster/rastergroupwriter.h"
#include "raster/rasterscan.h"
#include "common/fileerror.h"
#include "common/picturefile.h"
#include "common/userprompts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QThread>

#include <future>

Bitmap2Gcode::Bitmap2Gcode(QObject *parent) : QObject(parent) {}

float Bitmap2Gcode::TakeEstimatedTime()
{
    const float taken = estimated_time;
    estimated_time = 0;
    return taken;
}

void Bitmap2Gcode::AccumulateMoveTime(float x1, float y1, float x2, float y2, float speed)
{
    estimated_time += Gcode::MoveTime(x1, y1, x2, y2, speed);
}

void Bitmap2Gcode::SetTravelSpeed(int travel_speed)
{
    this->travel_speed = travel_speed;
}

void Bitmap2Gcode::SetFeedSpeed(int feed_speed)
{
    this->feed_speed = feed_speed;
}

void Bitmap2Gcode::SetPower(float power)
{
    this->power = power;
}

void Bitmap2Gcode::ExportGcode(QPointF start, QPointF, QString, int)
{
    origin = start;
}

void Bitmap2Gcode::ExportBlackPix(QImage src, QString savefile, double scale)
{
    ExportRaster(src, savefile, scale, Scan::BlackWhite, PowerStyle::Constant);
}

void Bitmap2Gcode::ExportGrayPix(QImage src, QString savefile, double scale)
{
    ExportRaster(src, savefile, scale, Scan::Gray, PowerStyle::LinearGray);
}

void Bitmap2Gcode::ExportGrayPixEX(QImage src, QString savefile, double scale)
{
    ExportRaster(src, savefile, scale, Scan::Gray, PowerStyle::Calibrated);
}

RasterSettings Bitmap2Gcode::Settings(const Raster::BurnPicture &burn) const
{
    RasterSettings settings;
    settings.origin = origin;
    settings.scale = burn.pitch;
    settings.areaHeight = area_height;
    settings.areaWidth = area_width;
    settings.travelSpeed = travel_speed;
    settings.feedSpeed = feed_speed;
    settings.power = power;
    settings.scanOffset = options.scanOffsetMm;
    settings.bandRows = options.offsetBandRows;
    settings.bandOffsets = options.offsetBandsMm;
    settings.overscan = options.overscanAuto ? Raster::AutoOverscan(feed_speed, motionLimits.acceleration[0])
                                             : options.overscanMm;
    return settings;
}

void Bitmap2Gcode::SetOptions(const RasterOptions &options)
{
    this->options = options;
}

void Bitmap2Gcode::SetProgress(std::function<void(int rowsDone, int rows)> progress)
{
    rowProgress = std::move(progress);
}

QString Bitmap2Gcode::FileFailure() const
{
    return fileFailure;
}

void Bitmap2Gcode::ReportFileFailure(const QString &savefile, int error)
{
    fileFailure = FileError::Reason(error);
    const QString title = tr("提示");
    // A full disk is named as such; any other failure is told as it always was.
    const QString text = FileError::IsDiskFull(error)
                             ? tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(savefile), fileFailure)
                             : tr("无法创建文件");
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        UserPrompts::ShowNotice(UserPrompts::Level::Critical, nullptr, title, text);
        return;
    }
    // Notices are shown by the GUI thread only.
    QMetaObject::invokeMethod(
        app, [title, text] { UserPrompts::ShowNotice(UserPrompts::Level::Critical, nullptr, title, text); },
        Qt::QueuedConnection);
}

void Bitmap2Gcode::SetMotionLimits(const Gcode::MotionLimits &limits)
{
    motionLimits = limits;
}

void Bitmap2Gcode::SetDialect(const Gcode::DialectOptions &options)
{
    dialect = options;
}

void Bitmap2Gcode::SetLayerFile(Gcode::Writer *file, Gcode::LineTimer *timer)
{
    layerFile = file;
    layerTimer = file ? timer : nullptr;
}

namespace {

// Whole or not at all; its failure does not touch the job.
void SavePreview(const QImage &preview)
{
    QString error;
    if (!PictureFile::Write(preview, QString::fromLatin1(WorkingFile::kGrayPreview), "JPEG", -1, &error))
        qWarning() << "the power preview" << WorkingFile::kGrayPreview << "was not written:" << error;
}

}  // namespace

void Bitmap2Gcode::ExportRaster(const QImage &src, const QString &savefile, double scale,
                                Scan scan, PowerStyle style)
{
    Gcode::Writer ownFile;
    fileFailure.clear();
    if (!layerFile && !ownFile.Open(QFile::encodeName(savefile).toStdString())) {
        ReportFileFailure(savefile, ownFile.Error());
        return;
    }
    Gcode::Writer &out = layerFile ? *layerFile : ownFile;
    const bool blackWhite = scan == Scan::BlackWhite;
    const int headerFeed = blackWhite ? 7200 : 3600;

    if (blackWhite)
        qDebug() << "image format" << src.format();
    const Raster::BurnPicture burn = Raster::PrepareBurn(src, scale, options, !blackWhite);
    const QImage &image = burn.image;
    const RasterSettings settings = Settings(burn);
    ScanRule rule;
    rule.step = burn.step;
    rule.unidirectional = options.unidirectional;
    rule.leadEdges = settings.overscan > 0 ? settings.overscan / burn.pitch : 0;
    QImage preview;
    if (!blackWhite) {
        if (style == PowerStyle::Calibrated && !image.isNull()) {
            preview = QImage(image.size(), QImage::Format_Grayscale8);
            preview.fill(255);
        }
        qDebug() << QStringLiteral("Now the height = %1").arg(image.height());
    }
    // The power preview is scanned and saved beside the file, on a thread of
    // its own.
    std::future<void> previewSaved;
    if (!preview.isNull()) {
        previewSaved = std::async(std::launch::async, [&preview, &image, &settings, &rule] {
            PowerPreview painter(preview, settings.power);
            Raster::ScanGray(image, rule, painter);
            SavePreview(preview);
        });
    }

    // The job is timed by the motion model as it is written.
    Gcode::JobClock ownClock(motionLimits);
    Gcode::LineTimer ownTimer(ownClock);
    Gcode::LineTimer *const timing = layerFile ? layerTimer : &ownTimer;
    Gcode::JobClock *const clock = timing ? &timing->Clock() : nullptr;
    if (dialect.dialect == Gcode::Dialect::Grbl) {
        GrblRasterWriter writer(out, settings, style, dialect, image.width());
        writer.SetTimer(timing);
        writer.SetLayerOnly(layerFile != nullptr);
        writer.SetRowProgress(rowProgress);
        if (blackWhite)
            writer.WriteBlackWhite(image, image.height(), rule);
        else
            writer.WriteGray(image, image.height(), rule);
    } else {
        const RasterLines lines = RasterLines::Translated();
        const QByteArray &startLine = blackWhite ? lines.blackWhiteStart : lines.grayStart;
        const FrameCorners frame = RasterGroupWriter::Frame(settings, image.width(), image.height());
        if (!layerFile) {
            RasterFile::WriteHeader(out, lines, startLine, headerFeed);
            RasterFile::WriteFramePreviewAndPause(out, lines, frame);
            // The groups are told to the clock by the writer, the fixed parts
            // are read as their texts.
            const QByteArray fixedStart = RasterFile::HeaderText(lines, startLine, headerFeed)
                + RasterFile::FramePreviewAndPauseText(lines, frame);
            ownTimer.Read(fixedStart.constData(), std::size_t(fixedStart.size()));
        }
        RasterGroupWriter writer(out, lines, settings, style, image.width());
        writer.SetClock(clock);
        writer.SetRowProgress(rowProgress);
        if (blackWhite)
            writer.WriteBlackWhite(image, rule);
        else
            writer.WriteGray(image, rule);
        if (!layerFile) {
            RasterFile::WriteFooter(out, lines);
            const QByteArray footer = RasterFile::FooterText(lines);
            ownTimer.Read(footer.constData(), std::size_t(footer.size()));
        }
    }
    if (!blackWhite) {
        if (previewSaved.valid())
            previewSaved.get();
        qDebug() << "export finish!!";
    }

    if (layerFile) {
        out.SetReader(nullptr);  // what the rows wrote reaches the job's timer
        return;
    }
    if (!out.Close()) {
        // A cut-off file must not pass for a finished job.
        const int error = out.Error();
        out.Discard();
        ReportFileFailure(savefile, error);
        return;
    }
    ownTimer.Finish();
    estimated_time += float(ownClock.Seconds());
}

QImage Bitmap2Gcode::GrayScalePicture(QImage image)
{
    if (!Raster::KeptAsItIs(image))
        qDebug() << QStringLiteral("format = %1").arg(int(image.format()));
    return Raster::ErrorDiffused(image);
}

QImage Bitmap2Gcode::Image2Halftone(QImage src)
{
    const QImage halftone = Raster::HalftoneCells(src);
    if (!halftone.isNull())
        PictureFile::Write(halftone, QString::fromLatin1(WorkingFile::kHalftone), "PNG", 100);
    return halftone;
}
