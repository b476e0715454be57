#pragma once
// grbl 1.1's machine protocol. Pause, resume and cancel are its real-time
// bytes: pause "!" (feed hold), resume "~" (cycle start); none of them is a
// line, so none waits for an answer. A stop (cancel, laser off) goes in steps
// so that the machine keeps its position: "!", then Ctrl-X (0x18, soft reset,
// which also stops the laser) once a status report says the hold is complete,
// then "$X" if grbl asks to be unlocked. Status reports are asked with "?";
// on connecting "$$" and "$I" read the settings. Replies are read as
// MachineReply::ClassifyGrbl reads them, error codes in words
// (machine/grblmessages.h). Character counting is allowed (Config.ini
// Machine/streaming=counting). A house-format file (M106, M107, M0) is
// foreign, and a laser job needs laser mode ($32=1).
// Jog tab: home "$H" when Machine/homing is on, else "G28" (grbl's stored home
// position); a jog the one line "$J=G91 G21 X<mm> F2000" (grbl's jog, which
// changes no modal state); back home "G90 G0 X0 Y0", absolute whatever mode a
// hand-typed line left.
// Frame action (the grbl files trace no frame of their own): "G21", "G90",
// a G0 to the first corner, the four sides once as G1 at F3000, "M5" and a G0
// back to where the machine stood. The laser is off unless Machine/frame_power
// (percent of full power, S = Machine/max_s) asks for light: then "M4 S0"
// comes first and the first side carries the S. Numbers as the grbl files
// write them (Gcode::Grbl::FormatNumber).

#include "machine/machineprotocol.h"

class GrblProtocol : public MachineProtocol {
public:
    explicit GrblProtocol(const MachineConfig::Values &config);

    MachineConfig::Dialect Dialect() const override { return MachineConfig::Dialect::Grbl; }
    bool CountsCharacters() const override { return characterCounting; }
    MachineCommands Pause() const override;
    MachineCommands Resume() const override;
    MachineCommands Cancel() const override;
    MachineCommands LaserOff() const override;
    QStringList Jog(char axis, double distance) const override;
    QString Home() const override;
    QString BackToOrigin() const override;
    QStringList Frame(const MachineRect &frame, const MachinePoint &start) const override;
    bool ConfirmsPositionBeforeJob() const override { return true; }
    bool StopsInSteps() const override { return true; }
    MachineCommands StopReset() const override;
    QString Unlock() const override { return QStringLiteral("$X"); }
    char StatusQuery() const override { return '?'; }
    QStringList SettingsQuery() const override { return {QStringLiteral("$$"), QStringLiteral("$I")}; }
    bool ChecksLaserMode() const override { return true; }
    qint64 ForeignLine(const JobFileFacts &facts, QString *text) const override;
    QString OtherDialectName() const override;
    MachineReply::Reply Read(const QString &line) const override { return MachineReply::ClassifyGrbl(line); }
    QString ErrorText(int code) const override;
    void SetFullPower(int s) override { maxS = s; }

protected:
    // Resume: "M4 S0" or "M3 S0" (the mode in force, dark), or "M5", for the
    // travel; "M3 S<s>" and "G4 P1" before a plunge; the modal G0/G1 with F
    // and S.
    QStringList ResumeTravelTool(const Gcode::ModalState &state) const override;
    QStringList ResumePlungeTool(const Gcode::ModalState &state) const override;
    QStringList ResumeFeedAndPower(const Gcode::ModalState &state, bool toolStarted) const override;

    static constexpr char kFeedHold = '!';
    static constexpr char kCycleStart = '~';
    static constexpr char kSoftReset = '\x18';
    static constexpr double kFrameFeed = 3000;  // mm/min, the frame's sides

private:
    int maxS;
    bool homing;
    bool characterCounting;
    double framePower;  // percent
};
