#include "machine/houseprotocol.h"

#include "gcode/linereader.h"
#include "machine/jobfilecheck.h"

#include <QCoreApplication>

namespace {

const QString kLaserOff = QStringLiteral("M107");

QString Tr(const char *text)
{
    return QCoreApplication::translate("FrontEnd", text);
}

} // namespace

MachineCommands HouseProtocol::Pause() const { return {MachineCommand::Line(kLaserOff)}; }

MachineCommands HouseProtocol::Resume() const { return {MachineCommand::Line(QStringLiteral("1"))}; }

MachineCommands HouseProtocol::Cancel() const
{
    return {MachineCommand::Line(kLaserOff), MachineCommand::Line(Home())};
}

MachineCommands HouseProtocol::LaserOff() const
{
    return {MachineCommand::Line(kLaserOff), MachineCommand::Line(QStringLiteral("M5"))};
}

QStringList HouseProtocol::Jog(char axis, double distance) const
{
    return {QStringLiteral("G91"), QStringLiteral("G1 %1%2 F2000").arg(QLatin1Char(axis)).arg(distance),
            QStringLiteral("G90")};
}

QString HouseProtocol::Home() const { return QStringLiteral("G28 X Y"); }

QString HouseProtocol::BackToOrigin() const { return QStringLiteral("G1 X0 Y0 \n"); }

QStringList HouseProtocol::Frame(const MachineRect &f, const MachinePoint &) const
{
    QStringList lines = {Tr("M4 P0 \n"), Tr("G90 \n"), Tr("M4 P0 \n")};
    for (int pass = 0; pass < 2; ++pass) {
        lines << Tr("G0 X%1 Y%2 F3000\n").arg(f.x0).arg(f.y0) << Tr("M4 P30 \n")
              << Tr("G1 X%1 Y%2 F3000 \n").arg(f.x1).arg(f.y0) << Tr("G1 X%1 Y%2 \n").arg(f.x1).arg(f.y1)
              << Tr("G1 X%1 Y%2 \n").arg(f.x0).arg(f.y1) << Tr("G1 X%1 Y%2 \n").arg(f.x0).arg(f.y0);
    }
    lines << Tr("M4 P0 \n") << Tr("G1 F2000 X0 Y0 \n");
    return lines;
}

qint64 HouseProtocol::ForeignLine(const JobFileFacts &facts, QString *text) const
{
    *text = facts.grblText;
    return facts.grblLine;
}

QString HouseProtocol::OtherDialectName() const
{
    return MachineConfig::DialectName(MachineConfig::Dialect::Grbl);
}

QStringList HouseProtocol::ResumeTravelTool(const Gcode::ModalState &) const { return {kLaserOff}; }

QStringList HouseProtocol::ResumePlungeTool(const Gcode::ModalState &st) const
{
    if (st.tool != Gcode::ToolCommand::M106)
        return {};
    return {QStringLiteral("M106 S%1").arg(Number(st.s)), QStringLiteral("G4 P0.5")};
}

QStringList HouseProtocol::ResumeFeedAndPower(const Gcode::ModalState &st, bool toolStarted) const
{
    QStringList lines;
    if (st.feed > 0)
        lines << QStringLiteral("G%1 F%2").arg(st.motion == 0 ? 0 : 1).arg(Number(st.feed));
    if (st.tool == Gcode::ToolCommand::M106 && !toolStarted)
        lines << QStringLiteral("M106 S%1").arg(Number(st.s));
    return lines;
}
