#include "gcode/gcodereader.h"

#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstring>
#include <algorithm>

namespace Gcode {
namespace {

constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
constexpr double kLargestValue = 1e7;
constexpr double kMillimetresPerInch = 25.4;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return unsigned(c - '0') < 10u; }

// The end of a number word's text that starts at `p`: sign, digits and point,
// and an exponent only as printf's %g writes it ("e-05", "e+06"), so that an
// upper-case E stays a word of its own.
const char *NumberEnd(const char *p, const char *end)
{
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    while (p < end && (IsDigit(*p) || *p == '.'))
        ++p;
    if (end - p >= 3 && p[0] == 'e' && (p[1] == '-' || p[1] == '+') && IsDigit(p[2])) {
        p += 3;
        while (p < end && IsDigit(*p))
            ++p;
    }
    return p;
}

// Every word of one line, before it changes any state.
struct Words {
    double axis[3] = {0, 0, 0};
    bool hasAxis[3] = {false, false, false};
    bool hasF = false, hasS = false, hasP = false;
    double f = 0, s = 0, p = 0;
    int motion = -1;  // 0 or 1 when G0 or G1 is on the line
    int units = 0;    // 20 or 21
    int distance = 0; // 90 or 91
    bool dwell = false, home = false, setPosition = false;
    bool other = false;  // a G, F or other word besides M words with S or P
    std::uint32_t m = 0;
    bool onBefore = false;  // an "on" M code precedes an "off" one
    int count = 0;

    bool AnyAxis() const { return hasAxis[0] || hasAxis[1] || hasAxis[2]; }
};

// Records a G word; false for a command this reader cannot follow (arcs).
// `code` is the word's whole number, -1 for any other value.
bool TakeG(int code, Words &w)
{
    switch (code) {  // G38.2 and the like (-1): nothing we follow
    case 0: case 1: w.motion = code; break;
    case 2: case 3: return false;
    case 4: w.dwell = true; break;
    case 20: case 21: w.units = code; break;
    case 28: w.home = true; break;
    case 90: case 91: w.distance = code; break;
    case 92: w.setPosition = true; break;
    default: break;  // planes, feed modes, work offsets: no effect on the path
    }
    return true;
}

void TakeM(int code, Words &w)
{
    std::uint32_t bit = kMOther;
    switch (code) {
    case 0: bit = kM0; break;
    case 1: bit = kM1; break;
    case 2: bit = kM2; break;
    case 30: bit = kM30; break;
    case 3: bit = kM3; break;
    case 4: bit = kM4; break;
    case 5: bit = kM5; break;
    case 106: bit = kM106; break;
    case 107: bit = kM107; break;
    default: break;
    }
    if ((bit & (kM3 | kM4 | kM106)) && !(w.m & (kM5 | kM107)))
        w.onBefore = true;
    w.m |= bit;
}

// The plain decimals that make up nearly every word: sign, up to 15 digits
// and a point, ending at a character that cannot continue a number. Returns
// the end, or null to leave the text to ParseNumber (exponents, long digit
// strings, malformed text). Up to 15 digits are exact in a double, and
// dividing by an exact power of ten rounds once, so the result equals a full
// conversion's.
// `code` receives the value when it is written as a whole number below 1000
// (the code of a G or M word), else -1, so that G and M words need not wait
// for the division.
const char *FastNumber(const char *p, const char *end, double &value, int &code)
{
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; p < end && IsDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p, ++digits, ++fraction)
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    }
    // Seven whole digits stay below the largest value, so nothing waits on
    // the division.
    if (digits == 0 || digits > 15 || digits - fraction > 7
        || (p < end && (*p == '.' || *p == 'e' || *p == '+' || *p == '-')))
        return nullptr;
    code = !negative && fraction == 0 && mantissa < 1000 ? int(mantissa) : -1;
    const double magnitude = double(mantissa) / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return p;
}

} // namespace

bool ParseNumber(const char *begin, const char *end, double &value)
{
    // Fast path for the plain decimals G-code is made of: up to 15 digits are
    // exact in a double, and dividing by an exact power of ten rounds once,
    // so the result equals a full conversion's.
    const char *p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = -1;
    for (; p < end; ++p) {
        if (IsDigit(*p)) {
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
            ++digits;
            if (fraction >= 0)
                ++fraction;
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
        if (digits > 15)
            break;
    }
    if (p == end && digits > 0) {
        const double magnitude = double(mantissa) / kPowersOfTen[fraction < 0 ? 0 : fraction];
        value = negative ? -magnitude : magnitude;
        return std::abs(value) <= kLargestValue;
    }
    // Long digit strings and exponents: the library's exact conversion.
    const char *from = begin < end && *begin == '+' ? begin + 1 : begin;
    if (from == end || (from != begin && *from == '-'))
        return false;
    double parsed = 0;
    const std::from_chars_result r = std::from_chars(from, end, parsed, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(parsed) || std::abs(parsed) > kLargestValue)
        return false;
    value = parsed;
    return true;
}

bool ModalState::operator==(const ModalState &o) const
{
    for (int a = 0; a < 3; ++a)
        if (position[a] != o.position[a] || offset[a] != o.offset[a])
            return false;
    return feed == o.feed && s == o.s && motion == o.motion && inches == o.inches
        && incremental == o.incremental && toolOn == o.toolOn && tool == o.tool;
}

GcodeReader::GcodeReader(QIODevice *device, int maxLineBytes)
    : device(device), maxLineBytes(maxLineBytes > 0 ? maxLineBytes : kDefaultMaxLineBytes),
      buffer(kChunkBytes + std::size_t(this->maxLineBytes) + 1)
{
}

GcodeReader::~GcodeReader() = default;

bool GcodeReader::Refill()
{
    if (atEnd)
        return false;
    if (start > 0) {
        std::memmove(buffer.data(), buffer.data() + start, filled - start);
        filled -= start;
        start = 0;
    }
    qint64 room = qint64(buffer.size() - filled);
    if (byteLimit >= 0)
        room = std::min(room, byteLimit);
    const qint64 got = device && room > 0 ? device->read(buffer.data() + filled, room) : 0;
    if (got > 0 && byteLimit >= 0)
        byteLimit -= got;
    if (got < 0)
        counts.readError = true;
    if (got <= 0) {
        atEnd = true;
        return false;
    }
    filled += std::size_t(got);
    return true;
}

bool GcodeReader::TakeLine(const char *&begin, const char *&end, bool &cut)
{
    for (;;) {
        const char *data = buffer.data();
        const char *from = data + start;
        const std::size_t available = filled - start;
        const char *newline = static_cast<const char *>(std::memchr(from, '\n', available));
        if (discarding) {
            start = newline ? std::size_t(newline - data) + 1 : filled;
            discarding = !newline;
            if (discarding && (atEnd || !Refill()))
                return false;
            continue;
        }
        cut = false;
        if (newline) {
            begin = from;
            end = newline;
            start = std::size_t(newline - data) + 1;
        } else if (available > std::size_t(maxLineBytes)) {
            begin = from;
            end = from + maxLineBytes;
            cut = true;
            discarding = true;
            start = filled;
        } else if (!atEnd) {
            Refill();  // moves the buffered text: look again
            continue;
        } else if (available == 0) {
            return false;
        } else {
            begin = from;  // the last line has no line end
            end = from + available;
            start = filled;
        }
        ++counts.lines;
        return true;
    }
}

void GcodeReader::Skip()
{
    if (counts.skipped++ == 0)
        counts.firstSkipped = counts.lines;
}

bool GcodeReader::Next(Block &block)
{
    const char *begin = nullptr, *end = nullptr;
    bool cut = false;
    while (TakeLine(begin, end, cut)) {
        if (cut) {
            // Only a comment may run past the cut; the words before it stand.
            const char *comment = static_cast<const char *>(std::memchr(begin, ';', std::size_t(end - begin)));
            if (!comment) {
                Skip();
                continue;
            }
            end = comment;
        }
        if (ReadLine(begin, end, block))
            return true;
    }
    return false;
}

void GcodeReader::FillState(Block &block) const
{
    block.line = counts.lines;
    block.modalMotion = state.motion;
    block.x = state.position[0];
    block.y = state.position[1];
    block.z = state.position[2];
    block.feed = state.feed;
    block.s = state.s;
    block.toolOn = state.toolOn;
    block.toolCommand = state.tool;
}

bool GcodeReader::ReadLine(const char *p, const char *end, Block &block)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == '\r' || end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (p == end)
        return false;
    ModalState &st = state;
    if (*p == '$') {
        block = Block();
        FillState(block);
        block.fromX = block.x;
        block.fromY = block.y;
        block.fromZ = block.z;
        block.system = true;
        block.systemText = p;
        block.systemSize = int(end - p);
        return true;
    }

    Words w;
    std::uint8_t words = 0;
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        if (c == ';' || c == '*')  // comment, or a checksum after the words
            break;
        if (c == '(') {
            const char *close = static_cast<const char *>(std::memchr(p, ')', std::size_t(end - p)));
            if (!close)
                break;
            p = close + 1;
            continue;
        }
        if (c == '%' && w.count == 0) {  // program delimiter
            ++p;
            continue;
        }
        const char letter = char(c & ~0x20);
        if (letter < 'A' || letter > 'Z') {
            Skip();
            return false;
        }
        ++p;
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        double value = 0;
        int code = -1;
        const char *numberEnd = FastNumber(p, end, value, code);
        if (!numberEnd) {
            numberEnd = NumberEnd(p, end);
            if (!ParseNumber(p, numberEnd, value)) {
                Skip();
                return false;
            }
        }
        if (code < 0 && value >= 0 && value < 1000 && value == double(int(value)))
            code = int(value);  // "G1.0"
        p = numberEnd;
        ++w.count;
        switch (letter) {
        case 'G':
            w.other = true;
            if (!TakeG(code, w)) {
                Skip();
                return false;
            }
            break;
        case 'M': TakeM(code, w); break;
        case 'X': w.axis[0] = value; w.hasAxis[0] = true; w.other = true; words |= kWordX; break;
        case 'Y': w.axis[1] = value; w.hasAxis[1] = true; w.other = true; words |= kWordY; break;
        case 'Z': w.axis[2] = value; w.hasAxis[2] = true; w.other = true; words |= kWordZ; break;
        case 'F': w.f = value; w.hasF = true; w.other = true; words |= kWordF; break;
        case 'S': w.s = value; w.hasS = true; words |= kWordS; break;
        case 'P': w.p = value; w.hasP = true; break;
        case 'N': break;  // line number
        default: w.other = true; break;  // T, E, I, J, ...: not followed
        }
    }
    if (w.count == 0)
        return false;  // a comment or a delimiter alone

    // The whole line is readable: apply it.
    if (w.units)
        st.inches = w.units == 20;
    if (w.distance)
        st.incremental = w.distance == 91;
    const double unit = st.inches ? kMillimetresPerInch : 1.0;
    if (w.hasF)
        st.feed = w.f * unit;
    if (w.hasS)
        st.s = w.s;

    block.fromX = st.position[0];
    block.fromY = st.position[1];
    block.fromZ = st.position[2];
    block.motion = Motion::None;
    block.mCodes = w.m;
    block.words = std::uint8_t(words | (w.motion >= 0 ? kWordMotion : 0));
    block.standaloneM = w.m != 0 && !w.other;
    block.dwellSeconds = 0;
    block.system = false;
    block.systemText = nullptr;
    block.systemSize = 0;

    if (w.m)
        ApplyToolCodes(w.m, w.onBefore, w.hasS);
    if (w.motion >= 0)
        st.motion = std::uint8_t(w.motion);
    if (w.dwell) {
        block.dwellSeconds = w.hasP ? w.p : 0;
    } else if (w.setPosition) {
        for (int a = 0; a < 3; ++a)
            if (w.hasAxis[a])
                st.offset[a] = st.position[a] - w.axis[a] * unit;
    } else if (w.home) {
        const bool all = !w.AnyAxis();
        for (int a = 0; a < 3; ++a)
            if (all || w.hasAxis[a]) {
                st.position[a] = 0;
                st.offset[a] = 0;
            }
        block.motion = Motion::Home;
    } else if (w.AnyAxis()) {
        for (int a = 0; a < 3; ++a)
            if (w.hasAxis[a])
                st.position[a] = st.incremental ? st.position[a] + w.axis[a] * unit
                                                : w.axis[a] * unit + st.offset[a];
        block.motion = st.motion == 0 ? Motion::Rapid : Motion::Linear;
    }
    FillState(block);
    return true;
}

void GcodeReader::ApplyToolCodes(std::uint32_t m, bool onBeforeOff, bool hasS)
{
    // With an "on" and an "off" code on one line, the later one holds.
    const bool off = m & (kM5 | kM107);
    const std::uint32_t on = m & (kM3 | kM4 | kM106);
    if (off && (!on || onBeforeOff)) {
        state.toolOn = false;
        state.tool = ToolCommand::None;
    } else if (on) {
        state.toolOn = true;
        state.tool = (on & kM106) ? ToolCommand::M106 : (on & kM4) ? ToolCommand::M4 : ToolCommand::M3;
        if ((on & kM106) && !hasS)
            state.s = 255;  // M106 without S is full power
    }
}

} // namespace Gcode
