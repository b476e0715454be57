#pragma once
// What the machine says of itself in a status report (grbl's answer to "?"):
// its state, where it is, and how fast it moves.
//
// Parse reads grbl 1.1's "<State[:n]|MPos:x,y,z|FS:feed,speed|WCO:x,y,z|...>"
// (or WPos instead of MPos, F instead of FS); fields it does not know are
// skipped. grbl sends the work offset (WCO) only now and then, so the last
// one is kept from report to report. Units: mm, mm/min. Values, any thread.

#include <QString>

struct MachineStatus {
    QString state;        // "Idle", "Run", "Hold", "Jog", "Alarm", "Door", "Check", "Home", "Sleep"
    int subState = -1;    // the n of "Hold:n" or "Door:n" (Hold:0: the hold is complete)
    double machine[3] = {0, 0, 0};  // machine position
    double offset[3] = {0, 0, 0};   // work coordinate offset
    double feed = 0;      // current feed
    double spindle = 0;   // current spindle speed or laser power (S)
    bool valid = false;   // a report was read

    double WorkX() const { return machine[0] - offset[0]; }
    double WorkY() const { return machine[1] - offset[1]; }
    double WorkZ() const { return machine[2] - offset[2]; }
    bool IsIdle() const { return valid && state == QLatin1String("Idle"); }
    bool IsAlarm() const { return valid && state == QLatin1String("Alarm"); }
    bool HoldComplete() const { return valid && state == QLatin1String("Hold") && subState == 0; }

    // Reads `report` over `previous` (its offset carries over); false when the
    // text is not a status report.
    static bool Parse(const QString &report, const MachineStatus &previous, MachineStatus &status);
};
