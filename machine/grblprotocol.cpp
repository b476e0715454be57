#include "machine/grblprotocol.h"

#include "gcode/dialect.h"
#include "gcode/writer.h"

namespace {

constexpr double kFrameFeed = 3000;  // mm/min, the frame preview's sides
constexpr double kJogFeed = 2000;    // mm/min

// A number as the grbl files write it.
QString GrblNumber(double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    return QString::fromLatin1(text, int(Gcode::Grbl::FormatNumber(text, value) - text));
}

} // namespace

GrblProtocol::GrblProtocol(const MachineConfig::Values &config)
    : maxS(config.maxS), homing(config.homing), characterCounting(config.characterCounting)
{
}

MachineCommands GrblProtocol::Pause() const { return {MachineCommand::Realtime(kFeedHold)}; }

MachineCommands GrblProtocol::Resume() const { return {MachineCommand::Realtime(kCycleStart)}; }

MachineCommands GrblProtocol::Cancel() const
{
    return {MachineCommand::Realtime(kFeedHold), MachineCommand::Realtime(kSoftReset)};
}

MachineCommands GrblProtocol::LaserOff() const { return Cancel(); }

QStringList GrblProtocol::Jog(char axis, double distance) const
{
    return {QStringLiteral("$J=G91 G21 %1%2 F%3").arg(QLatin1Char(axis)).arg(GrblNumber(distance), GrblNumber(kJogFeed))};
}

QString GrblProtocol::Home() const { return homing ? QStringLiteral("$H") : QStringLiteral("G28"); }

QString GrblProtocol::BackToOrigin() const { return QStringLiteral("G90 G0 X0 Y0"); }

// The grbl files' header without homing, frame and footer, written by the
// files' own writers into text.
QStringList GrblProtocol::Frame(const MachineRect &f) const
{
    std::string text;
    Gcode::Writer out;
    out.OpenText(&text);
    Gcode::DialectOptions options;
    options.dialect = Gcode::Dialect::Grbl;
    options.maxS = maxS;
    Gcode::Grbl::WriteLaserHeader(out, options);
    Gcode::Grbl::ModalLines lines(out);
    Gcode::Grbl::WriteFrame(lines, {f.x0, f.x1, f.y0, f.y1}, Gcode::Grbl::ScaledS(Gcode::Grbl::kFramePower, maxS),
                            kFrameFeed);
    Gcode::Grbl::WriteLaserFooter(lines);
    out.Close();
    return QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
