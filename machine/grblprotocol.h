#pragma once
// grbl 1.1's machine protocol. Pause, resume and cancel are its real-time
// bytes: pause "!" (feed hold), resume "~" (cycle start), cancel and laser off
// "!" then Ctrl-X (0x18, soft reset, which also stops the laser); none of them
// is a line, so none waits for an answer. Character counting is allowed
// (Config.ini Machine/streaming=counting).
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
