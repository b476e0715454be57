#include "vector/svg2gcodep.h"
#include "common/settings.h"

#include "vector/gcodecore.h"

#include <QFile>

#include <cmath>

namespace {

// A hand-edited value that is not a finite number counts as no offset.
float OffsetValue(const IniSettings::Group &settings, const char *key)
{
    const double value = settings.Value(key).toDouble();
    return std::isfinite(value) ? float(value) : 0.0f;
}

// The drawing's offset, as the window stored it in Config.ini.
void ReadOffsets()
{
    const IniSettings::Group settings(IniSettings::Vorlix::kGroup);
    VectorCore::SetVectorXOffset(OffsetValue(settings, IniSettings::Vorlix::kXOffset));
    VectorCore::SetVectorYOffset(OffsetValue(settings, IniSettings::Vorlix::kYOffset));
}

}  // namespace

Svg2GcodeP::Svg2GcodeP(QWidget *parent) : QWidget(parent) {}

float Svg2GcodeP::TakeEstimatedTime() { return VectorCore::TakeEstimatedTime(); }

QStringList Svg2GcodeP::DrawingMessages() const
{
    QStringList messages;
    for (const std::string &message : VectorCore::LastDrawingMessages())
        messages << QString::fromStdString(message);
    return messages;
}

void Svg2GcodeP::SetMotionLimits(const Gcode::MotionLimits &limits) { VectorCore::SetVectorMotionLimits(limits); }


void Svg2GcodeP::SvgToGcode(QString inputfile, QString outfile)
{
    ReadOffsets();
    // File names in the file system's own encoding, so any name reaches it intact.
    const QByteArray input = QFile::encodeName(inputfile);
    const QByteArray output = QFile::encodeName(outfile);
    VectorCore::GenerateVectorGcode(input.constData(), output.constData());
}

void Svg2GcodeP::DrawingToGcode(const SvgDrawing &drawing, const QString &outfile)
{
    ReadOffsets();
    VectorCore::GenerateVectorGcodeFromDrawing(drawing, QFile::encodeName(outfile).constData());
}

void Svg2GcodeP::SetGcoderHeader(QString str)
{
    const QByteArray latin1 = str.toLatin1();
    VectorCore::SetVectorHeader(std::string(latin1.constData(), std::size_t(latin1.size())));
}

void Svg2GcodeP::SetDialect(const Gcode::DialectOptions &options) { VectorCore::SetVectorDialect(options); }

void Svg2GcodeP::SetPrintMode(int mode) { VectorCore::SetVectorPrintMode(mode); }
void Svg2GcodeP::SetTravelSpeed(int travel_speed) { VectorCore::SetVectorTravelSpeed(float(travel_speed)); }
void Svg2GcodeP::SetFeedSpeed(int feed_speed) { VectorCore::SetVectorFeedSpeed(float(feed_speed)); }
void Svg2GcodeP::SetPrintZValue(float z) { VectorCore::SetVectorPrintZ(z); }
void Svg2GcodeP::SetTravelZValue(float z) { VectorCore::SetVectorTravelZ(z); }
void Svg2GcodeP::SetMachineYmax(int maxy) { VectorCore::SetVectorMachineYmax(maxy); }
void Svg2GcodeP::SetLaser(int p) { VectorCore::SetVectorLaserPower(p); }

void Svg2GcodeP::SetNearestPathOrder(bool nearest)
{
    VectorCore::SetVectorPathOrder(nearest ? VectorCore::VectorPathOrder::Nearest : VectorCore::VectorPathOrder::Random);
}

void Svg2GcodeP::SetgGcodeWidth(int w, int h)
{
    VectorCore::SetVectorWidth(w);
    VectorCore::SetVectorHeight(h);
}
