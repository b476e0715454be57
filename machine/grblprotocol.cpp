/*
 * Builds the commands and lines that grbl understands for stopping, jogging, framing and resuming
 * a job. Realtime bytes go out as MachineCommand values, everything else as text lines that the
 * caller sends. The object holds only a few settings; full power may be replaced through
 * SetFullPower once the machine has reported its own, and later frames use the new value.
 */
#include "machine/grblprotocol.h"

#include "gcode/dialect.h"
#include "gcode/linereader.h"
#include "gcode/writer.h"
#include "machine/grblmessages.h"
#include "machine/jobfilecheck.h"

namespace {

constexpr double kJogFeed = 2000;    // mm/min

// A number as the grbl files write it.
QString GrblNumber(double value)
{
    // FormatNumber returns the end of what it wrote, so the length comes from the pointers and no
    // closing zero is needed.
    char text[GcodeNumbers::kMaxNumberChars];
    return QString::fromLatin1(text, int(Gcode::Grbl::FormatNumber(text, value) - text));
}

} // namespace

GrblProtocol::GrblProtocol(const MachineConfig::Values &config)
    : maxS(config.maxS), homing(config.homing), characterCounting(config.characterCounting),
      framePower(config.framePower)
{
}

MachineCommands GrblProtocol::Pause() const { return {MachineCommand::Realtime(kFeedHold)}; }

MachineCommands GrblProtocol::Resume() const { return {MachineCommand::Realtime(kCycleStart)}; }

MachineCommands GrblProtocol::Cancel() const
{
    // Both bytes go out together, with no wait for the hold to complete. FrontEnd's stop in steps
    // sends Pause and StopReset apart instead, because a reset while moving is alarm 3.
    return {MachineCommand::Realtime(kFeedHold), MachineCommand::Realtime(kSoftReset)};
}

MachineCommands GrblProtocol::LaserOff() const { return Cancel(); }

MachineCommands GrblProtocol::StopReset() const { return {MachineCommand::Realtime(kSoftReset)}; }

qint64 GrblProtocol::ForeignLine(const JobFileFacts &facts, QString *text) const
{
    *text = facts.houseText;
    return facts.houseLine;
}

QString GrblProtocol::OtherDialectName() const
{
    return MachineConfig::DialectName(MachineConfig::Dialect::Specified);
}

QString GrblProtocol::ErrorText(int code) const { return GrblMessages::ErrorText(code); }

QStringList GrblProtocol::Jog(char axis, double distance) const
{
    // The first arg fills %1, the two-text arg then fills %2 and %3 together.
    return {QStringLiteral("$J=G91 G21 %1%2 F%3").arg(QLatin1Char(axis)).arg(GrblNumber(distance), GrblNumber(kJogFeed))};
}

QString GrblProtocol::Home() const { return homing ? QStringLiteral("$H") : QStringLiteral("G28"); }

QString GrblProtocol::BackToOrigin() const { return QStringLiteral("G90 G0 X0 Y0"); }

QStringList GrblProtocol::Frame(const MachineRect &f, const MachinePoint &start) const
{
    std::string text;
    Gcode::Writer out;
    out.OpenText(&text);
    out.Line("G21");
    out.Line("G90");
    // A power that comes to 0 here takes the dark path below, without M4 or S.
    const int s = Gcode::Grbl::ScaledS(framePower / 100.0 * Gcode::Grbl::kFullPower, maxS);
    if (s > 0)
        out.Line("M4 S0");
    Gcode::Grbl::ModalLines lines(out);
    lines.Travel(f.x0, f.y0);
    // The starting corner comes last to close the outline: for 0,0 to 100,50 the sides end at
    // 100,0, 100,50, 0,50 and 0,0.
    const MachinePoint corners[] = {{f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}, {f.x0, f.y0}};
    for (const MachinePoint &c : corners) {
        if (s > 0)
            lines.Cut(c.x, c.y, s, kFrameFeed);
        else
            lines.Feed(c.x, c.y, kFrameFeed);
    }
    lines.Line("M5");
    lines.Travel(start.x, start.y);
    out.Close();
    return QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList GrblProtocol::ResumeTravelTool(const Gcode::ModalState &st) const
{
    // S0 keeps the travel dark while the mode is already set.
    switch (st.tool) {
    case Gcode::ToolCommand::M4: return {QStringLiteral("M4 S0")};
    case Gcode::ToolCommand::M3: return {QStringLiteral("M3 S0")};
    case Gcode::ToolCommand::M106:
    case Gcode::ToolCommand::None: break;
    }
    return {QStringLiteral("M5")};
}

QStringList GrblProtocol::ResumePlungeTool(const Gcode::ModalState &st) const
{
    if (st.tool != Gcode::ToolCommand::M3 && st.tool != Gcode::ToolCommand::M4)
        return {};
    // In grbl G4 P1 waits one second.
    return {QStringLiteral("M%1 S%2").arg(st.tool == Gcode::ToolCommand::M3 ? 3 : 4).arg(Number(st.s)),
            QStringLiteral("G4 P1")};
}

QStringList GrblProtocol::ResumeFeedAndPower(const Gcode::ModalState &st, bool) const
{
    // Arcs also become G1: motion 2, feed 1500, M4 and S 300 give "G1 F1500 S300".
    QString line = QStringLiteral("G%1").arg(st.motion == 0 ? 0 : 1);
    if (st.feed > 0)
        line += QStringLiteral(" F") + Number(st.feed);
    if (st.tool == Gcode::ToolCommand::M3 || st.tool == Gcode::ToolCommand::M4)
        line += QStringLiteral(" S") + Number(st.s);
    return {line};
}
