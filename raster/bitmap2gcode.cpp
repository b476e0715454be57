#include "raster/bitmap2gcode.h"

#include "raster/errordiffusion.h"
#include "raster/gcodelines.h"
#include "raster/halftone.h"
#include "raster/movetime.h"
#include "raster/rastergroupwriter.h"
#include "raster/rasterscan.h"
#include "common/userprompts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

Bitmap2Gcode::Bitmap2Gcode(QObject *parent) : QObject(parent) {}

float Bitmap2Gcode::TakeEstimatedTime()
{
    const float taken = estimated_time;
    estimated_time = 0;
    return taken;
}

void Bitmap2Gcode::AccumulateMoveTime(float x1, float y1, float x2, float y2, float speed)
{
    estimated_time += MoveTime(x1, y1, x2, y2, speed);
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

void Bitmap2Gcode::ExportRaster(const QImage &src, const QString &savefile, double scale,
                                Scan scan, PowerStyle style)
{
    GcodeStream out;
    if (!out.Open(savefile)) {
        ReportFileFailure();
        return;
    }
    const float estimateBefore = estimated_time;
    const RasterLines lines = RasterLines::Translated();
    const RasterSettings settings = Settings(scale);
    const int step = RowStep(scale);

    QImage image;
    QImage preview;
    if (scan == Scan::BlackWhite) {
        qDebug() << "image format" << src.format();
        image = OpaqueRgb32(src);
        WriteHeader(out, lines, lines.blackWhiteStart, 7200);
    } else {
        image = GrayScanSource(src);
        if (style == PowerStyle::Calibrated && !image.isNull()) {
            preview = QImage(image.size(), QImage::Format_Grayscale8);
            preview.fill(255);
        }
        WriteHeader(out, lines, lines.grayStart, 3600);
        qDebug() << QStringLiteral("Now the height = %1").arg(image.height());
    }
    WriteFramePreviewAndPause(out, lines,
                              RasterGroupWriter::Frame(settings, image.width(), image.height()));

    RasterGroupWriter writer(out, lines, settings, style, image.width(), estimated_time,
                             preview.isNull() ? nullptr : &preview);
    writer.SetRowProgress(rowProgress);
    if (scan == Scan::BlackWhite) {
        writer.WriteBlackWhite(image, step);
    } else {
        writer.WriteGray(image, step);
        if (!preview.isNull())
            preview.save(QStringLiteral("Grayimage.jpg"));
        qDebug() << "export finish!!";
    }
    WriteFooter(out, lines);

    if (!out.Finish()) {
        // A cut-off file must not pass for a finished job.
        if (QFileInfo(savefile).isFile())
            QFile::remove(savefile);
        estimated_time = estimateBefore;
        ReportFileFailure();
    }
}

QImage Bitmap2Gcode::GrayScalePicture(QImage image)
{
    if (!KeptAsItIs(image))
        qDebug() << QStringLiteral("format = %1").arg(int(image.format()));
    return ErrorDiffused(image);
}

QImage Bitmap2Gcode::Image2Halftone(QImage src)
{
    const QImage halftone = HalftoneCells(src);
    if (!halftone.isNull())
        halftone.save(QStringLiteral("hi.png"), "PNG", 100);
    return halftone;
}
