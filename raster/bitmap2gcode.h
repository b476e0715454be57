#pragma once
// Raster G-code converter: turns a prepared picture into line-by-line engraving
// G-code for the laser.
//
// Units: coordinates in mm (scene units), `scale` in mm per picture pixel, feeds
// in mm/min, power as the S value of "M106" (0..255 from the job workflow), the
// time estimate in seconds. Machine Y grows upwards from the work area's bottom
// edge, 200 mm below its top; `origin` is the picture's top-left corner on the
// work area, y measured downwards.
//
// Use: one object per export, on the thread that exports (a worker thread in the
// window, the GUI thread on the command line): set `origin`, the travel and
// feed speeds and the power, and the raster settings (SetOptions: dither,
// interval, overscan, direction, scan offset; the defaults write the files
// the converter always wrote), call one export, then TakeEstimatedTime(). The
// picture is prepared for the burn (raster/burnpicture.h) and scanned so that
// a run of pixels a...b burns from the left side of a to the right side of b
// in rows of either direction (raster/rasterscan.h). Exports
// are synchronous: an export of the house format makes, times and writes its
// rows on a few threads of its own (raster/rowpipeline.h) and returns once they
// are done; the object owns nothing beyond its own state.
//
// Failure: a file that cannot be created, or that cannot be written to the
// end, is reported as a critical notice ("Can't creat file") through
// UserPrompts, on the GUI thread (queued there from a worker); on a full disk
// the notice names the file and the full disk (in the interface's language)
// instead. The file is written whole or not at
// all (gcode/writer.h): no such file is left behind, FileFailure() tells why,
// and the estimate keeps its earlier value. The working pictures
// (Grayimage.jpg, hi.png) are written whole or not at all too; their failure
// is logged and costs the job nothing.

#include "gcode/dialect.h"
#include "gcode/motionplanner.h"
#include "raster/rasteroptions.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

namespace Gcode {
class LineTimer;
class Writer;
}
class RasterGroupSink;
struct RasterSettings;
enum class PowerStyle;
namespace Raster {
struct BurnPicture;
}

class Bitmap2Gcode : public QObject {
    Q_OBJECT
public:
    explicit Bitmap2Gcode(QObject *parent = nullptr);

    // The time of every export since the last call, in seconds; resets it to 0.
    float TakeEstimatedTime();

    // Why the last export wrote no file (a full disk named as such); empty
    // when it was written.
    QString FileFailure() const;

    // Adds the time of one straight move (mm, at `speed` mm/min) to the estimate.
    void AccumulateMoveTime(float x1, float y1, float x2, float y2, float speed);

    // The machine the estimate of the default dialect's files is for: their
    // running time by the motion model (gcode/jobclock.h), worked out as they
    // are written (default: Gcode::MotionLimits()).
    void SetMotionLimits(const Gcode::MotionLimits &limits);

    // The dialect of the files written from now on (default: the house format).
    void SetDialect(const Gcode::DialectOptions &options);

    // The raster settings of the files written from now on (raster/rasteroptions.h;
    // default: the picture's own pixels, threshold, no overscan, both directions).
    void SetOptions(const RasterOptions &options);
    const RasterOptions &Options() const { return options; }

    QPointF origin;

    // Layers: with a file set, each export writes its rows as one layer of
    // that open job file, whose start (header, frame, pause) and end the job
    // writes: in grbl the travel to the picture's first corner and the rows,
    // in the house format the rows alone. `timer` (none: not timed) is the
    // job's; it is told the rows as a file of their own would be, and the
    // estimate of this object is left alone. File errors are the job's to
    // report (its Close). Null: every export writes a file of its own.
    void SetLayerFile(Gcode::Writer *file, Gcode::LineTimer *timer);

    // Called as the export scans the picture: rows done of the picture's rows.
    // Runs on the exporting thread.
    void SetProgress(std::function<void(int rowsDone, int rows)> progress);

public slots:
    // The picture turned into 5 x 5 halftone cells; also saved as "hi.png".
    QImage Image2Halftone(QImage src);
    void SetTravelSpeed(int travel_speed);
    void SetFeedSpeed(int feed_speed);
    void SetPower(float power);
    // Black/white engraving: pixels with gray below 128 are burnt at `power`.
    void ExportBlackPix(QImage src, QString savefile, double scale);
    // Gray engraving with power (255 - gray) * power / 255.
    void ExportGrayPix(QImage src, QString savefile, double scale);
    // Gray engraving through the calibration curve; the power of every burnt
    // pixel is previewed in "Grayimage.jpg" (darker is more power).
    void ExportGrayPixEX(QImage src, QString savefile, double scale);
    // The picture dithered to black and white by error diffusion.
    QImage GrayScalePicture(QImage image);
    // Only sets `origin` to `start`; the other arguments are not used.
    void ExportGcode(QPointF start, QPointF end, QString savepath, int mode);

private:
    enum class Scan { BlackWhite, Gray };

    void ExportRaster(const QImage &image, const QString &savefile, double scale, Scan scan,
                      PowerStyle style);
    RasterSettings Settings(const Raster::BurnPicture &burn) const;
    void ReportFileFailure(const QString &savefile, int error);

    static constexpr int area_height = 200;  // mm, top to bottom of the work area
    static constexpr double area_width = 170;  // mm, left to right
    int travel_speed = 0;
    int feed_speed = 0;
    float power = 0;
    float estimated_time = 0;
    QString fileFailure;
    Gcode::DialectOptions dialect;
    Gcode::MotionLimits motionLimits;
    RasterOptions options;
    std::function<void(int, int)> rowProgress;
    Gcode::Writer *layerFile = nullptr;
    Gcode::LineTimer *layerTimer = nullptr;
};
