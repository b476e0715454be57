#include "gcode/dialect.h"

#include "common/machineconfig.h"

#include <cmath>
#include <cstring>

namespace Gcode {

DialectOptions DialectFromConfig(const MachineConfig::Values &values)
{
    return {values.dialect, values.maxS, values.homing};
}

namespace Grbl {
namespace {

char *Put(char *out, const char *text)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

char *Word(char *out, char letter, double value)
{
    *out++ = ' ';
    *out++ = letter;
    return FormatNumber(out, value);
}

// Room for one block: a command and four words.
constexpr std::size_t kLineRoom = 8 + 4 * (2 + GcodeNumbers::kMaxNumberChars);

}  // namespace

int ScaledS(double power, int maxS)
{
    if (!(power > 0) || maxS <= 0)
        return 0;
    const double s = std::round(power * maxS / kFullPower);
    return s >= maxS ? maxS : int(s);
}

char *FormatNumber(char *out, double value)
{
    return GcodeNumbers::FormatTrimmedFixed3HalfEven(out, value);
}

char *ModalLines::Axes(char *p, double x, double y, bool always)
{
    if (always || !known || x != lastX)
        p = Word(p, 'X', x);
    if (always || !known || y != lastY)
        p = Word(p, 'Y', y);
    lastX = x;
    lastY = y;
    known = true;
    return p;
}

char *ModalLines::Feed(char *p, double feed)
{
    if (feed != lastF) {
        p = Word(p, 'F', feed);
        lastF = feed;
    }
    return p;
}

void ModalLines::Travel(double x, double y)
{
    if (known && x == lastX && y == lastY)
        return;
    char *p = Put(out.Begin(kLineRoom), "G0");
    p = Axes(p, x, y, false);
    *p++ = '\n';
    out.Commit(p);
}

void ModalLines::Cut(double x, double y, int s, double feed)
{
    if (known && x == lastX && y == lastY)
        return;  // no motion: the S change waits for the next move
    char *p = Put(out.Begin(kLineRoom), "G1");
    p = Axes(p, x, y, false);
    if (s != lastS) {
        p = Word(p, 'S', s);
        lastS = s;
    }
    p = Feed(p, feed);
    *p++ = '\n';
    out.Commit(p);
}

void ModalLines::Feed(double x, double y, double feed)
{
    if (known && x == lastX && y == lastY)
        return;
    char *p = Put(out.Begin(kLineRoom), "G1");
    p = Axes(p, x, y, false);
    p = Feed(p, feed);
    *p++ = '\n';
    out.Commit(p);
}

void ModalLines::TravelZ(double z)
{
    char *p = Put(out.Begin(kLineRoom), "G0");
    p = Word(p, 'Z', z);
    *p++ = '\n';
    out.Commit(p);
}

void ModalLines::FeedZ(double z, double feed)
{
    char *p = Put(out.Begin(kLineRoom), "G1");
    p = Word(p, 'Z', z);
    p = Feed(p, feed);
    *p++ = '\n';
    out.Commit(p);
}

namespace {

void WriteStart(Writer &out, const DialectOptions &options)
{
    if (options.homing)
        out.Line("$H");
    out.Line("G21");
    out.Line("G90");
}

}  // namespace

void WriteLaserHeader(Writer &out, const DialectOptions &options)
{
    WriteStart(out, options);
    out.Line("M4 S0");
}

void WriteCncHeader(Writer &out, const DialectOptions &options, double travelZ)
{
    WriteStart(out, options);
    ModalLines(out).TravelZ(travelZ);
}

void WriteCncSpindleStart(ModalLines &lines, double x, double y, int spindleS)
{
    lines.Travel(x, y);
    char text[32 + GcodeNumbers::kMaxNumberChars];
    *GcodeNumbers::FormatInteger(Put(text, "M3 S"), spindleS) = '\0';
    lines.Line(text);
    lines.Line("G4 P0.5");  // the spindle comes up to speed
}

void WriteLaserFooter(ModalLines &lines)
{
    lines.Line("M5");
    lines.Line("G0 X0 Y0");
}

void WriteCncFooter(ModalLines &lines, double travelZ)
{
    lines.Line("M5");
    lines.TravelZ(travelZ);
    lines.Line("G0 X0 Y0");
}

}  // namespace Grbl
}  // namespace Gcode
