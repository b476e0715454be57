#include "raster/bitmap2gcode.h"
#include "common/workingfiles.h"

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
#include "common/userprompts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QThread>

#include <future>

Bitmap2Gcode::Bitmap2Gcode(QObject *parent) : QObject(parent), newEstimator(Gcode::NewTrapezoidEstimator) {}

void Bitmap2Gcode::SetEstimator(Gcode::EstimatorFactory factory)
{
    newEstimator = factory ? std::move(factory) : Gcode::EstimatorFactory(Gcode::NewTrapezoidEstimator);
}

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

RasterSettings Bitmap2Gcode::Settings(double scale) const
{
    RasterSettings settings;
    settings.origin = origin;
    settings.scale = scale;
    settings.areaHeight = area_height;
    settings.travelSpeed = travel_speed;
    settings.feedSpeed = feed_speed;
    settings.power = power;
    return settings;
}

void Bitmap2Gcode::SetProgress(std::function<void(int rowsDone, int rows)> progress)
{
    rowProgress = std::move(progress);
}

void Bitmap2Gcode::ReportFileFailure()
{
    const QString title = tr("提示");
    const QString text = tr("无法创建文件");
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

void SavePreview(const QImage &preview)
{
    preview.save(QString::fromLatin1(WorkingFile::kGrayPreview));
}

}  // namespace

void Bitmap2Gcode::ExportRaster(const QImage &src, const QString &savefile, double scale,
                                Scan scan, PowerStyle style)
{
    Gcode::Writer ownFile;
    if (!layerFile && !ownFile.Open(QFile::encodeName(savefile).toStdString())) {
        ReportFileFailure();
        return;
    }
    Gcode::Writer &out = layerFile ? *layerFile : ownFile;
    const std::unique_ptr<Gcode::MoveEstimator> estimate = newEstimator();
    const RasterSettings settings = Settings(scale);
    const int step = Raster::RowStep(scale);
    const bool blackWhite = scan == Scan::BlackWhite;
    const int headerFeed = blackWhite ? 7200 : 3600;

    QImage image;
    QImage preview;
    if (blackWhite) {
        qDebug() << "image format" << src.format();
        image = Raster::OpaqueRgb32(src);
    } else {
        image = Raster::GrayScanSource(src);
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
        previewSaved = std::async(std::launch::async, [&preview, &image, &settings, step] {
            PowerPreview painter(preview, settings.power);
            Raster::ScanGray(image, step, painter);
            SavePreview(preview);
        });
    }

    // The job is timed by the motion model as it is written.
    Gcode::JobClock ownClock(motionLimits);
    Gcode::LineTimer ownTimer(ownClock);
    Gcode::LineTimer *const timing = layerFile ? layerTimer : &ownTimer;
    Gcode::JobClock *const clock = timing ? &timing->Clock() : nullptr;
    if (dialect.dialect == Gcode::Dialect::Grbl) {
        GrblRasterWriter writer(out, settings, style, dialect, image.width(), *estimate);
        writer.SetTimer(timing);
        writer.SetLayerOnly(layerFile != nullptr);
        writer.SetRowProgress(rowProgress);
        if (blackWhite)
            writer.WriteBlackWhite(image, image.height(), step);
        else
            writer.WriteGray(image, image.height(), step);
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
        RasterGroupWriter writer(out, lines, settings, style, image.width(), *estimate);
        writer.SetClock(clock);
        writer.SetRowProgress(rowProgress);
        if (blackWhite)
            writer.WriteBlackWhite(image, step);
        else
            writer.WriteGray(image, step);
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
        out.Discard();
        ReportFileFailure();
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
        halftone.save(QString::fromLatin1(WorkingFile::kHalftone), "PNG", 100);
    return halftone;
}
