#pragma once
// The output dialects of the converters and what the grbl dialect writes.
//
// `Specified` is the house format (M106/M107 power lines, Z counter, M0 pause,
// G28 homing), written by the converters' own line templates. `Grbl` is for
// grbl 1.1 in laser mode ($32=1): a header of G21, G90 and "M4 S0" (dynamic
// power: the laser is off while the machine stands and during G0), power as S
// words on G1 moves scaled from the 0..255 power scale to 0..maxS (grbl's $30),
// each S written only when it changes, no Z words, travels as G0; no frame
// (a job file that traced one would mark the material around every job: the
// window traces it as an action, machine/grblprotocol.h); the end "M5" and
// "G0 X0 Y0".
// Homing "$H" only when asked for; never G28. A CNC job in the grbl dialect
// runs the spindle with M3 (constant, $32=0 semantics) and real cut and
// travel heights, and is refused when the travel Z is not above the cut Z.
//
// Units: mm, mm/min. Lines end in "\n"; numbers have no exponent and at most
// three decimals. Pure functions and writer calls on the caller's thread.

#include "common/machinechoices.h"
#include "gcode/writer.h"

namespace MachineConfig {
struct Values;
}

namespace Gcode {

using Dialect = MachineConfig::Dialect;

struct DialectOptions {
    Dialect dialect = Dialect::Specified;
    int maxS = 1000;      // grbl $30: S of full power
    bool homing = false;  // grbl: the job starts with $H
};

// The options stored in group Machine of Config.ini.
DialectOptions DialectFromConfig(const MachineConfig::Values &values);

namespace Grbl {

constexpr double kFullPower = 255.0;  // top of the converters' power scale

// S of `power` (0..255): power * maxS / 255 rounded half away from zero,
// kept within 0..maxS; a power that is not a number gives 0.
int ScaledS(double power, int maxS);

// A number as grbl reads it: at most three decimals, no trailing zeros, no exponent.
char *FormatNumber(char *out, double value);

// Writes words only when they change: the motion command (G0/G1), X and Y
// texts, S and F. Every line it writes is one complete grbl block.
class ModalLines {
public:
    explicit ModalLines(Writer &out) : out(out) {}

    // G0 to (x, y): a travel, the laser off (M4) or the tool where it is.
    void Travel(double x, double y);
    // G1 to (x, y) at power S and feed F.
    void Cut(double x, double y, int s, double feed);
    // G1 to (x, y) at feed F without an S word (CNC).
    void Feed(double x, double y, double feed);
    // Z moves of a CNC job.
    void TravelZ(double z);
    void FeedZ(double z, double feed);

    void Line(const char *text) { out.Line(text); }
    Writer &Out() { return out; }

private:
    char *Axes(char *p, double x, double y, bool always);
    char *Feed(char *p, double feed);

    Writer &out;
    double lastX = 0, lastY = 0;
    bool known = false;  // lastX/lastY hold the position
    int lastS = -1;
    double lastF = -1;
};

// "$H" when homing is on, then G21, G90 and "M4 S0".
void WriteLaserHeader(Writer &out, const DialectOptions &options);
// "$H" when homing is on, then G21, G90 and the lift to the travel Z.
void WriteCncHeader(Writer &out, const DialectOptions &options, double travelZ);
// A CNC job's start: a travel to (x, y) at the travel height, then the spindle started.
void WriteCncSpindleStart(ModalLines &lines, double x, double y, int spindleS);
// "M5" and the return to X0 Y0 (lifted to travelZ first in a CNC job).
void WriteLaserFooter(ModalLines &lines);
void WriteCncFooter(ModalLines &lines, double travelZ);

// True when a CNC job can be written: the travel height above the cut height.
inline bool TravelAboveCut(double cutZ, double travelZ) { return travelZ > cutZ; }

}  // namespace Grbl
}  // namespace Gcode
