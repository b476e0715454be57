#include "gcode/linetimer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Gcode {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kArcTolerance = 0.002;  // mm between a chord and its arc
constexpr double kAngleEpsilon = 5e-7;   // radians: a smaller travel is a full circle
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxCodes = 16;

} // namespace

// The words of one line: the last value of each letter, and every G and M
// code (ten times their value, so G28.1 stays apart from G28).
struct LineTimer::Words {
    bool has[26] = {};
    double value[26] = {};
    int g[kMaxCodes] = {};
    int gCount = 0;
    int m[kMaxCodes] = {};
    int mCount = 0;

    bool Has(char letter) const { return has[letter - 'A']; }
    double Value(char letter) const { return value[letter - 'A']; }
    bool HasG(int code) const { return Contains(g, gCount, code * 10); }
    bool HasM(int code) const { return Contains(m, mCount, code * 10); }
    bool HasAxis() const { return Has('X') || Has('Y') || Has('Z'); }

    static bool Contains(const int *codes, int count, int code)
    {
        for (int i = 0; i < count; ++i)
            if (codes[i] == code)
                return true;
        return false;
    }
};

namespace {

// A number's text as std::from_chars reads it, into `value`; the end of the
// text read, or null when there is no number. Plain decimals of up to 15
// digits (what G-code writers write) are read directly: the digits as one
// integer below 2^53 and a power of ten up to 10^15 are both exact in double,
// so their quotient is the correctly rounded value, as from_chars gives it.
const char *ReadNumber(const char *p, const char *end, double *value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; q < end && *q >= '0' && *q <= '9'; ++q, ++count)
        digits = digits * 10 + std::uint64_t(*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && *q >= '0' && *q <= '9'; ++q, ++count, ++decimals)
            digits = digits * 10 + std::uint64_t(*q - '0');
    }
    const bool exponent = q < end && (*q == 'e' || *q == 'E');
    if (count > 0 && count <= 15 && !exponent) {
        const double magnitude = double(digits) / kPowers[decimals];
        *value = negative ? -magnitude : magnitude;
        return q;
    }
    const std::from_chars_result read = std::from_chars(p, end, *value);
    return read.ec == std::errc() ? read.ptr : nullptr;
}

} // namespace

double NumberValue(const char *text, std::size_t size)
{
    const char *end = text + size;
    if (text < end && *text == '+')
        ++text;
    double value = 0.0;
    return ReadNumber(text, end, &value) ? value : std::nan("");
}

LineTimer::LineTimer(JobClock &clock) : clock(clock) {}

void LineTimer::Read(const char *text, std::size_t size)
{
    const char *end = text + size;
    while (text < end) {
        const char *newline = static_cast<const char *>(std::memchr(text, '\n', std::size_t(end - text)));
        const char *lineEnd = newline ? newline : end;
        if (overlong) {
            // The rest of a line too long to keep is passed over.
        } else if (pending.size() + std::size_t(lineEnd - text) > kMaxLineBytes) {
            overlong = true;
            pending.clear();
        } else if (newline && pending.empty()) {
            Line(text, newline);
        } else {
            pending.append(text, lineEnd);
            if (newline) {
                Line(pending.data(), pending.data() + pending.size());
                pending.clear();
            }
        }
        if (!newline)
            return;
        if (overlong) {
            overlong = false;
            ++lines;
            ++refused;
        }
        text = newline + 1;
    }
}

void LineTimer::Finish()
{
    if (overlong) {
        overlong = false;
        ++lines;
        ++refused;
    }
    if (pending.empty())
        return;
    Line(pending.data(), pending.data() + pending.size());
    pending.clear();
}

void LineTimer::Line(const char *begin, const char *end)
{
    ++lines;
    // Upper case, without spaces and comments.
    std::string &text = cleaned;
    text.resize(std::size_t(end - begin));
    char *out = &text[0];
    int parentheses = 0;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (c == ';' || c == '*')  // a comment, or the checksum some senders add
            break;
        if (c == '(') {
            ++parentheses;
        } else if (c == ')') {
            parentheses = parentheses > 0 ? parentheses - 1 : 0;
        } else if (parentheses == 0 && c != ' ' && c != '\t' && c != '\r') {
            *out++ = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        }
    }
    text.resize(std::size_t(out - text.data()));
    if (text.empty() || text == "%")
        return;
    if (text[0] == '$') {
        System(text);
        return;
    }

    Words words;
    const char *p = text.data();
    const char *const stop = p + text.size();
    while (p < stop) {
        const char letter = *p++;
        if (letter < 'A' || letter > 'Z' || p == stop) {
            ++refused;
            return;
        }
        if (*p == '+')
            ++p;
        double number = 0.0;
        const char *read = ReadNumber(p, stop, &number);
        if (!read || !std::isfinite(number)) {
            ++refused;
            return;
        }
        p = read;
        if (letter == 'G' || letter == 'M') {
            int *codes = letter == 'G' ? words.g : words.m;
            int &count = letter == 'G' ? words.gCount : words.mCount;
            if (count < kMaxCodes)
                codes[count++] = int(std::lround(number * 10.0));
        } else {
            words.has[letter - 'A'] = true;
            words.value[letter - 'A'] = number;
        }
    }
    Run(words);
}

void LineTimer::System(const std::string &line)
{
    if (line == "$32=1") {
        clock.SetLaserMode(true);
    } else if (line == "$32=0") {
        clock.SetLaserMode(false);
    } else if (line == "$H") {
        clock.WaitForMotion();
        clock.Planner().SetPosition({0.0, 0.0, 0.0});
    }
}

// The target of the line's axis words from where the machine stands.
Point3 LineTimer::Target(const Words &words) const
{
    const Point3 &at = clock.Position();
    Point3 target = at;
    const double scale = inches ? kMmPerInch : 1.0;
    const char axes[3] = {'X', 'Y', 'Z'};
    for (std::size_t a = 0; a < 3; ++a) {
        if (!words.Has(axes[a]))
            continue;
        const double value = words.Value(axes[a]) * scale;
        target[a] = incremental ? at[a] + value : value;
    }
    return target;
}

// In the order the firmware carries out a line: modes, feed, power, spindle,
// dwell, the return home or the coordinate change, the motion, the pause.
void LineTimer::Run(const Words &words)
{
    if (words.HasG(20)) inches = true;
    if (words.HasG(21)) inches = false;
    if (words.HasG(90)) incremental = false;
    if (words.HasG(91)) incremental = true;
    for (const int p : {17, 18, 19})
        if (words.HasG(p))
            plane = p;
    const int previousMotion = motion;
    for (const int m : {0, 1, 2, 3})
        if (words.HasG(m))
            motion = m;
    const bool home = words.HasG(28);
    const bool setPosition = words.HasG(92);
    const bool moves = words.HasAxis() && !home && !setPosition;

    if (words.Has('F'))
        clock.Feed(words.Value('F') * (inches ? kMmPerInch : 1.0));
    const bool onFeedMove = moves && motion != 0;
    if (words.Has('S'))
        clock.SpindleSpeed(words.Value('S'), onFeedMove);
    else if (words.HasM(106))
        clock.SpindleSpeed(255.0, false);  // M106 alone: full power
    // With constant power (M3) in laser mode the firmware stops where the
    // program turns from G1/G2/G3 to G0.
    if (clock.LaserMode() && clock.State() == SpindleState::Clockwise && words.HasG(0) && previousMotion != 0)
        clock.WaitForMotion();
    if (words.HasM(3)) clock.Spindle(SpindleState::Clockwise);
    if (words.HasM(4)) clock.Spindle(SpindleState::Dynamic);
    if (words.HasM(5) || words.HasM(107)) clock.Spindle(SpindleState::Off);
    if (words.HasM(106)) clock.Spindle(SpindleState::Fan);
    if (words.HasG(4))
        clock.Dwell(words.Has('P') ? words.Value('P') : 0.0);

    if (home) {
        if (words.HasAxis())
            clock.ReturnHome(Target(words));
        else
            clock.ReturnHome();
    } else if (setPosition) {
        clock.Planner().SetPosition(Target(words));
    } else if (moves) {
        const Point3 target = Target(words);
        if (motion == 0)
            clock.Rapid(target);
        else if (motion == 1 || plane != 17)
            clock.Linear(target);
        else if (!Arc(words, target, motion == 2))
            return;  // refused: the machine stays
    }

    if (words.HasM(0) || words.HasM(1) || words.HasM(2) || words.HasM(30))
        clock.ProgramStop();
}

// A circular move in the XY plane as chords, each within kArcTolerance of the
// arc; Z runs evenly along it (a helix).
bool LineTimer::Arc(const Words &words, const Point3 &target, bool clockwise)
{
    const Point3 start = clock.Position();
    const double scale = inches ? kMmPerInch : 1.0;
    double cx, cy;  // centre
    if (words.Has('R')) {
        double radius = words.Value('R') * scale;
        const double dx = target[0] - start[0], dy = target[1] - start[1];
        const double chordSqr = dx * dx + dy * dy;
        const double under = 4.0 * radius * radius - chordSqr;
        if (chordSqr == 0.0 || under < 0.0) {  // no such circle: the firmware refuses it
            ++refused;
            return false;
        }
        // Distance of the centre from the chord's midpoint, over the chord.
        double offset = -std::sqrt(under) / std::sqrt(chordSqr);
        if (!clockwise)
            offset = -offset;
        if (radius < 0.0) {  // the longer way round
            offset = -offset;
            radius = -radius;
        }
        cx = start[0] + 0.5 * (dx - dy * offset);
        cy = start[1] + 0.5 * (dy + dx * offset);
    } else {
        cx = start[0] + (words.Has('I') ? words.Value('I') * scale : 0.0);
        cy = start[1] + (words.Has('J') ? words.Value('J') * scale : 0.0);
    }
    const double rx = start[0] - cx, ry = start[1] - cy;
    const double tx = target[0] - cx, ty = target[1] - cy;
    const double radius = std::sqrt(rx * rx + ry * ry);
    double travel = std::atan2(rx * ty - ry * tx, rx * tx + ry * ty);
    if (clockwise) {
        if (travel >= -kAngleEpsilon)
            travel -= 2.0 * kPi;
    } else if (travel <= kAngleEpsilon) {
        travel += 2.0 * kPi;
    }
    // A chord of angle phi lies within r * (1 - cos(phi / 2)) of its arc.
    const double chordAngle =
        radius > kArcTolerance ? 2.0 * std::acos(1.0 - kArcTolerance / radius) : 2.0 * kPi;
    const double pieces = std::floor(std::fabs(travel) / chordAngle);
    const long segments = pieces < 1e7 ? long(pieces) : 10000000L;
    const double startAngle = std::atan2(ry, rx);
    for (long i = 1; i < segments; ++i) {
        const double angle = startAngle + travel * double(i) / double(segments);
        const double share = double(i) / double(segments);
        clock.Linear({cx + radius * std::cos(angle), cy + radius * std::sin(angle),
                      start[2] + (target[2] - start[2]) * share});
    }
    clock.Linear(target);
    return true;
}

} // namespace Gcode
