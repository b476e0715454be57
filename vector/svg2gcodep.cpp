#include "vector/svg2gcodep.h"
#include "common/settings.h"

#include <QFile>

#include <cmath>

namespace {

// A hand-edited value that is not a finite number counts as no offset.
float OffsetValue(const IniSettings::Group &settings, const char *key)
{
    const double value = settings.Value(key).toDouble();
    return std::isfinite(value) ? float(value) : 0.0f;
}

}  // namespace

Svg2GcodeP::Svg2GcodeP(QWidget *parent) : QWidget(parent) {}

float Svg2GcodeP::TakeEstimatedTime()
{
    const float seconds = estimatedTime;
    estimatedTime = 0.0f;
    return seconds;
}

QStringList Svg2GcodeP::DrawingMessages() const { return drawingMessages; }

void Svg2GcodeP::SetMotionLimits(const Gcode::MotionLimits &limits) { params.motionLimits = limits; }

void Svg2GcodeP::SetOffset(const QPointF &at) { offset = at; }

void Svg2GcodeP::SetProgress(VectorCore::ConversionProgress report) { progress = std::move(report); }

// The offset handed over, or else the one the window stored in Config.ini.
void Svg2GcodeP::PlaceDrawing()
{
    if (offset) {
        params.xOffset = float(offset->x());
        params.yOffset = float(offset->y());
        return;
    }
    const IniSettings::Group settings(IniSettings::Vorlix::kGroup);
    params.xOffset = OffsetValue(settings, IniSettings::Vorlix::kXOffset);
    params.yOffset = OffsetValue(settings, IniSettings::Vorlix::kYOffset);
}

// The estimate adds up over runs until it is taken.
void Svg2GcodeP::Take(const VectorCore::ConversionResult &result)
{
    estimatedTime += result.seconds;
    drawingMessages.clear();
    for (const std::string &message : result.drawingMessages)
        drawingMessages << QString::fromStdString(message);
}

void Svg2GcodeP::SvgToGcode(QString inputfile, QString outfile)
{
    PlaceDrawing();
    // File names in the file system's own encoding, so any name reaches it intact.
    const QByteArray input = QFile::encodeName(inputfile);
    const QByteArray output = QFile::encodeName(outfile);
    Take(VectorCore::ConvertSvgFile(input.constData(), output.constData(), params, progress));
}

void Svg2GcodeP::DrawingToGcode(const SvgDrawing &drawing, const QString &outfile)
{
    PlaceDrawing();
    Take(VectorCore::ConvertDrawing(drawing, QFile::encodeName(outfile).constData(), params, progress));
}

void Svg2GcodeP::SetGcoderHeader(QString str)
{
    const QByteArray latin1 = str.toLatin1();
    params.SetHeader(std::string(latin1.constData(), std::size_t(latin1.size())));
}

void Svg2GcodeP::SetDialect(const Gcode::DialectOptions &options) { params.dialect = options; }

void Svg2GcodeP::SetPrintMode(int mode) { params.printMode = mode; }
void Svg2GcodeP::SetTravelSpeed(int travel_speed) { params.travelSpeed = float(travel_speed); }
void Svg2GcodeP::SetFeedSpeed(int feed_speed) { params.feedSpeed = float(feed_speed); }
void Svg2GcodeP::SetPrintZValue(float z) { params.printZ = z; }
void Svg2GcodeP::SetTravelZValue(float z) { params.travelZ = z; }
void Svg2GcodeP::SetMachineYmax(int maxy) { params.machineYmax = maxy; }
void Svg2GcodeP::SetLaser(int p) { params.SetLaserPower(p); }

void Svg2GcodeP::SetNearestPathOrder(bool nearest)
{
    params.pathOrder = nearest ? VectorPathOrder::Nearest : VectorPathOrder::Random;
}

void Svg2GcodeP::SetgGcodeWidth(int w, int h)
{
    params.width = w;
    params.height = h;
}
