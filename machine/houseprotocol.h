#pragma once
// The house format's machine protocol (the default dialect): every command is
// a line answered "ok" or "error"; the machine sends no status reports.
// Pause "M107" (laser off), resume "1", cancel "M107" then "G28 X Y", laser
// off for a closing program "M107" then "M5".
// Jog tab: home "G28 X Y"; a jog "G91", "G1 X<mm> F2000", then "G90" (the
// machine is absolute again); back home "G1 X0 Y0 \n". A grbl file (an S on
// a move, M3/M4 with S, a "$" line) is foreign. Frame preview of a rectangle:
// "M4 P0 \n", "G90 \n", "M4 P0 \n", then twice a G0 to the first corner at
// F3000, "M4 P30 \n" and the four sides as G1; "M4 P0 \n" and
// "G1 F2000 X0 Y0 \n". Numbers as QString::arg(double) writes them; the
// texts pass through the translation lookup in the context "FrontEnd".

#include "machine/machineprotocol.h"

class HouseProtocol : public MachineProtocol {
public:
    MachineConfig::Dialect Dialect() const override { return MachineConfig::Dialect::Specified; }
    MachineCommands Pause() const override;
    MachineCommands Resume() const override;
    MachineCommands Cancel() const override;
    MachineCommands LaserOff() const override;
    QStringList Jog(char axis, double distance) const override;
    QString Home() const override;
    QString BackToOrigin() const override;
    QStringList Frame(const MachineRect &frame, const MachinePoint &start) const override;
    qint64 ForeignLine(const JobFileFacts &facts, QString *text) const override;
    QString OtherDialectName() const override;

protected:
    // Resume: "M107" for the travel; "M106 S<s>" and "G4 P0.5" before a
    // plunge; the modal G0/G1 with F, then "M106 S<s>" where the laser was on.
    QStringList ResumeTravelTool(const Gcode::ModalState &state) const override;
    QStringList ResumePlungeTool(const Gcode::ModalState &state) const override;
    QStringList ResumeFeedAndPower(const Gcode::ModalState &state, bool toolStarted) const override;
};
