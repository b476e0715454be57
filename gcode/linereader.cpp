#include "gcode/linereader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Gcode {
namespace {

constexpr double kMmPerInch = 25.4;
// grbl keeps its numbers in single precision: a larger one is no number to it.
constexpr double kLargestValue = FLT_MAX;

constexpr std::uint32_t Letter(char c) { return 1u << (c - 'A'); }
constexpr std::uint32_t kKnownLetters = Letter('F') | Letter('G') | Letter('I') | Letter('J') | Letter('K')
    | Letter('L') | Letter('M') | Letter('N') | Letter('P') | Letter('R') | Letter('S') | Letter('T')
    | Letter('X') | Letter('Y') | Letter('Z');
constexpr std::uint32_t kNonNegative = Letter('F') | Letter('N') | Letter('P') | Letter('S') | Letter('T');

// G codes, ten times their value (G28.1 is 281).
constexpr int kDwell = 40, kCoordinateData = 100, kHome = 280, kSecondHome = 300, kMachineCoordinates = 530,
              kSetOffset = 920, kClearOffset = 921;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return unsigned(c - '0') < 10u; }

bool IsFiller(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte <= ' ' && byte != 0) || c == '/' || c == '(';
}

// Past the spaces, control characters, "/" and "( … )" comments at p.
const char *SkipFiller(const char *p, const char *end)
{
    while (p < end && IsFiller(*p)) {
        if (*p == '(') {
            const void *close = std::memchr(p, ')', std::size_t(end - p));
            p = close ? static_cast<const char *>(close) + 1 : end;
        } else {
            ++p;
        }
    }
    return p;
}

// The digits and point of a number too long for the direct path, through the
// library's exact conversion; infinity when it is beyond a double.
double LongNumber(const char *p, const char *end)
{
    std::string digits;
    for (; p < end; ++p)
        if (IsDigit(*p) || *p == '.')
            digits += *p;
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return read.ec == std::errc() ? value : HUGE_VAL;
}

// A number by grbl's rule at p: a sign, digits and at most one point, filler
// passed over anywhere. The end of it, or null when it has no digit.
// Up to 2^53 as digits (leading zeros aside) and 22 decimals, the digits as
// one integer and the power of ten are exact in double, so their quotient is
// the correctly rounded value, as the library's conversion gives it.
const char *ReadNumber(const char *p, const char *end, double &value)
{
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        p = SkipFiller(p + 1, end);
    }
    const char *const first = p;
    std::uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false, overflow = false;
    while (p < end) {
        const char c = *p;
        if (IsDigit(c)) {
            ++digits;
            if (mantissa < 1000000000000000000ull) {
                mantissa = mantissa * 10 + std::uint64_t(c - '0');
                decimals += point;
            } else {
                overflow = true;
            }
            ++p;
        } else if (c == '.' && !point) {
            point = true;
            ++p;
        } else if (IsFiller(c)) {
            p = SkipFiller(p, end);
        } else {
            break;
        }
    }
    if (digits == 0)
        return nullptr;
    double magnitude;
    if (!overflow && mantissa <= (std::uint64_t(1) << 53) && decimals <= 22)
        magnitude = double(mantissa) / kPowersOfTen[decimals];
    else
        magnitude = LongNumber(first, p);
    value = negative ? -magnitude : magnitude;
    return p;
}

} // namespace

bool ModalState::operator==(const ModalState &o) const
{
    return position == o.position && offset == o.offset && feed == o.feed && s == o.s && motion == o.motion
        && plane == o.plane && inches == o.inches && incremental == o.incremental && tool == o.tool
        && laserMode == o.laserMode;
}

double NumberValue(const char *text, std::size_t size)
{
    const char *end = text + size;
    double value = 0;
    const char *read = ReadNumber(text, end, value);
    return read == end && std::isfinite(value) ? value : std::nan("");
}

QString RefusalText(const RefusedLine &refused)
{
    const QChar letter = QLatin1Char(refused.letter);
    switch (refused.why) {
    case Refusal::None: return QString();
    case Refusal::LineTooLong: return QStringLiteral("longer than %1 bytes").arg(kMaxLineBytes);
    case Refusal::NulByte: return QStringLiteral("a NUL byte");
    case Refusal::NoWordLetter:
        if (refused.letter > ' ' && refused.letter < 127)
            return QStringLiteral("'%1' where a word should begin").arg(letter);
        return QStringLiteral("byte 0x%1 where a word should begin")
            .arg(uint(static_cast<unsigned char>(refused.letter)), 2, 16, QLatin1Char('0'));
    case Refusal::UnknownWord: return QStringLiteral("unknown word %1").arg(letter);
    case Refusal::NoNumber: return QStringLiteral("no number after %1").arg(letter);
    case Refusal::NumberTooLarge: return QStringLiteral("number too large after %1").arg(letter);
    case Refusal::NegativeValue: return QStringLiteral("negative %1").arg(letter);
    case Refusal::RepeatedWord: return QStringLiteral("repeated word %1").arg(letter);
    case Refusal::TwoCodesOfAGroup: return QStringLiteral("two %1 codes of one group").arg(letter);
    case Refusal::AxisCommandConflict: return QStringLiteral("G10, G28, G30 or G92 beside a motion code");
    case Refusal::NoFeedRate: return QStringLiteral("a feed move while no feed rate is set");
    case Refusal::DwellWithoutP: return QStringLiteral("G4 without P");
    case Refusal::NoAxisWords: return QStringLiteral("G92 without axis words");
    case Refusal::ArcWithoutXY: return QStringLiteral("arc without X or Y");
    case Refusal::ArcWithoutCentre: return QStringLiteral("arc without I or J");
    case Refusal::ArcRadiusTooSmall: return QStringLiteral("arc radius too small for its end point");
    case Refusal::ArcToItsStart: return QStringLiteral("arc by radius to its own start");
    case Refusal::ArcEndOffCircle: return QStringLiteral("arc end point off its circle");
    }
    return QString();
}

void ReadCounts::Append(const ReadCounts &later)
{
    if (skipped == 0 && later.skipped > 0) {
        firstSkipped = lines + later.firstSkipped;
        first = later.first;
    }
    lines += later.lines;
    skipped += later.skipped;
}

QString DescribeCounts(const ReadCounts &counts)
{
    QString text = QStringLiteral("%1 lines read, %2 skipped").arg(counts.lines).arg(counts.skipped);
    if (counts.skipped > 0)
        text += QStringLiteral(" (first: line %1, %2)").arg(counts.firstSkipped).arg(RefusalText(counts.first));
    return text;
}

bool TextLines::Next(const char *&p, const char *end, TextLine &line)
{
    while (p < end) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        if (!passingOver) {
            if (pending.empty() && newline && std::size_t(newline - p) <= kMaxLineBytes) {
                line = {p, newline > p && newline[-1] == '\r' ? newline - 1 : newline, false};
                p = newline + 1;
                return true;
            }
            const std::size_t room = kMaxLineBytes - pending.size();
            const std::size_t piece = std::size_t(lineEnd - p);
            pending.append(p, std::min(piece, room));
            if (piece > room) {
                passingOver = true;
                cut = true;
            }
        }
        if (!newline) {
            p = end;
            return false;
        }
        p = newline + 1;
        passingOver = false;
        const bool wasCut = cut;
        cut = false;
        // Taken out before the next call changes it.
        std::size_t size = pending.size();
        if (!wasCut && size > 0 && pending[size - 1] == '\r')
            --size;
        kept.assign(pending.data(), size);
        pending.clear();
        line = {kept.data(), kept.data() + kept.size(), wasCut};
        return true;
    }
    return false;
}

bool TextLines::Finish(TextLine &line)
{
    if (pending.empty() && !passingOver)
        return false;
    kept.swap(pending);
    pending.clear();
    line = {kept.data(), kept.data() + kept.size(), cut};
    passingOver = false;
    cut = false;
    return true;
}

// The words of one line, before it changes any state.
struct LineReader::Words {
    std::uint32_t has = 0;  // value letters present, as Letter() bits
    double value[26];       // set for the letters present
    std::uint32_t m = 0;    // MCode bits
    bool coolant = false;   // M7, M8 or M9
    int motion = -1;        // G0 to G3 and G38.x, ten times the code
    int plane = 0, distance = 0, units = 0, nonModal = 0;
    int count = 0;

    bool Has(char letter) const { return has & Letter(letter); }
    double Value(char letter) const { return value[letter - 'A']; }
    bool AxisWords() const { return has & (Letter('X') | Letter('Y') | Letter('Z')); }
};

namespace {

// Records a G code (ten times its value; -1 for one out of range). False for
// a second code of a group this reader follows; other codes change nothing.
bool TakeG(int code, int &motion, int &plane, int &distance, int &units, int &nonModal)
{
    int *group = nullptr;
    switch (code) {
    case 0: case 10: case 20: case 30: case 382: case 383: case 384: case 385: group = &motion; break;
    case 170: case 180: case 190: group = &plane; break;
    case 900: case 910: group = &distance; break;
    case 200: case 210: group = &units; break;
    case kDwell: case kCoordinateData: case kHome: case 281: case kSecondHome: case 301:
    case kMachineCoordinates: case kSetOffset: case kClearOffset: group = &nonModal; break;
    default: return true;  // planes of arcs' distance, feed modes, work offsets, ...
    }
    const int empty = group == &motion ? -1 : 0;
    if (*group != empty)
        return false;
    *group = code;
    return true;
}

std::uint32_t MBit(int code)
{
    switch (code) {
    case 0: return kM0;
    case 10: return kM1;
    case 20: return kM2;
    case 300: return kM30;
    case 30: return kM3;
    case 40: return kM4;
    case 50: return kM5;
    case 1060: return kM106;
    case 1070: return kM107;
    default: return kMOther;
    }
}

int CodeOf(double value)
{
    return value >= 0 && value < 10000 ? int(std::lround(value * 10)) : -1;
}

RefusedLine Refused(Refusal why, char letter = 0) { return {why, letter}; }

} // namespace

RefusedLine LineReader::Parse(const char *p, const char *end, Words &w) const
{
    while (p < end) {
        char c = *p;
        if (c == ';' || c == '*')  // a comment, or the checksum some senders add
            break;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return Refused(c == 0 ? Refusal::NulByte : Refusal::NoWordLetter, c);
        // The number first, then the letter, in grbl's order.
        double value = 0;
        const char *read = ReadNumber(SkipFiller(p + 1, end), end, value);
        if (!read)
            return Refused(Refusal::NoNumber, c);
        const std::uint32_t bit = Letter(c);
        if (!(kKnownLetters & bit))
            return Refused(Refusal::UnknownWord, c);
        if (!(std::fabs(value) <= kLargestValue))
            return Refused(Refusal::NumberTooLarge, c);
        p = SkipFiller(read, end);
        ++w.count;
        if (c == 'G') {
            if (!TakeG(CodeOf(value), w.motion, w.plane, w.distance, w.units, w.nonModal))
                return Refused(Refusal::TwoCodesOfAGroup, 'G');
        } else if (c == 'M') {
            const int code = CodeOf(value);
            const std::uint32_t m = MBit(code);
            const bool coolant = code == 70 || code == 80 || code == 90;
            if (((m & kStopCodes) && (w.m & kStopCodes)) || ((m & kSpindleCodes) && (w.m & kSpindleCodes))
                || (coolant && w.coolant))
                return Refused(Refusal::TwoCodesOfAGroup, 'M');
            w.m |= m;
            w.coolant |= coolant;
        } else {
            if (w.has & bit)
                return Refused(Refusal::RepeatedWord, c);
            if ((kNonNegative & bit) && value < 0)
                return Refused(Refusal::NegativeValue, c);
            w.has |= bit;
            w.value[c - 'A'] = value;
        }
    }
    const bool axisCommand = w.nonModal == kCoordinateData || w.nonModal == kHome || w.nonModal == kSecondHome
        || w.nonModal == kSetOffset;
    if (axisCommand && w.motion >= 0)
        return Refused(Refusal::AxisCommandConflict, 'G');
    return {};
}

// In grbl's order for a block: modes, feed, power, spindle, dwell, the
// coordinate change or the return home, the motion.
RefusedLine LineReader::Run(const Words &w, Block &b) const
{
    ModalState next = state;
    if (w.units)
        next.inches = w.units == 200;
    if (w.distance)
        next.incremental = w.distance == 910;
    if (w.plane)
        next.plane = std::uint8_t(w.plane / 10);
    if (w.motion >= 0)
        next.motion = w.motion <= 30 ? std::uint8_t(w.motion / 10) : 1;  // a probe runs as G1
    const double unit = next.inches ? kMmPerInch : 1.0;
    if (w.Has('F'))
        next.feed = w.Value('F') * unit;
    if (w.Has('S'))
        next.s = w.Value('S');
    if (w.m & (kM5 | kM107)) {
        next.tool = ToolCommand::None;
    } else if (w.m & kM3) {
        next.tool = ToolCommand::M3;
    } else if (w.m & kM4) {
        next.tool = ToolCommand::M4;
    } else if (w.m & kM106) {
        next.tool = ToolCommand::M106;
        if (!w.Has('S'))
            next.s = 255;  // M106 alone: full power
    }

    b.move = Move::None;
    b.from = state.position;
    b.hasVia = false;
    b.words = std::uint8_t((w.Has('X') ? kWordX : 0) | (w.Has('Y') ? kWordY : 0) | (w.Has('Z') ? kWordZ : 0)
                           | (w.Has('F') ? kWordF : 0) | (w.Has('S') ? kWordS : 0)
                           | (w.motion >= 0 ? kWordMotion : 0));
    b.motionWord = std::int8_t(w.motion < 0 ? -1 : w.motion <= 30 ? w.motion / 10 : 1);
    b.motionBefore = state.motion;
    b.mCodes = w.m;
    b.dwell = w.nonModal == kDwell;
    b.dwellSeconds = 0;
    b.system = SystemLine::None;
    b.setting = -1;
    if (b.dwell) {
        if (!w.Has('P'))
            return Refused(Refusal::DwellWithoutP);
        b.dwellSeconds = w.Value('P');
    }

    // The target of the axis words in the modes after the line.
    const bool machineCoordinates = w.nonModal == kMachineCoordinates;
    const auto target = [&] {
        Point3 at = next.position;
        const char axes[3] = {'X', 'Y', 'Z'};
        for (std::size_t a = 0; a < 3; ++a) {
            if (!w.Has(axes[a]))
                continue;
            const double value = w.Value(axes[a]) * unit;
            at[a] = machineCoordinates ? value : next.incremental ? next.position[a] + value : value + next.offset[a];
        }
        return at;
    };

    const bool axisWords = w.AxisWords();
    bool axesTaken = false;
    switch (w.nonModal) {
    case kSetOffset: {
        if (!axisWords)
            return Refused(Refusal::NoAxisWords);
        const char axes[3] = {'X', 'Y', 'Z'};
        for (std::size_t a = 0; a < 3; ++a)
            if (w.Has(axes[a]))
                next.offset[a] = next.position[a] - w.Value(axes[a]) * unit;
        axesTaken = true;
        break;
    }
    case kClearOffset: next.offset = {0.0, 0.0, 0.0}; break;
    case kCoordinateData: axesTaken = true; break;  // coordinate systems are not followed
    case kHome:
    case kSecondHome: {
        // Through the named point to the stored home, taken as the origin, on
        // the named axes; on all of them without words.
        if (axisWords) {
            b.via = target();
            b.hasVia = true;
        }
        const std::uint32_t named[3] = {Letter('X'), Letter('Y'), Letter('Z')};
        for (std::size_t a = 0; a < 3; ++a)
            if (!axisWords || (w.has & named[a]))
                next.position[a] = 0.0;
        b.move = Move::Home;
        axesTaken = true;
        break;
    }
    default: break;
    }

    if ((axisWords && !axesTaken) || w.motion >= 0) {
        const int motion = next.motion;
        if (motion != 0 && !(next.feed > 0))
            return Refused(Refusal::NoFeedRate);
        const bool arc = (motion == 2 || motion == 3) && next.plane == 17;
        if (arc && !(w.Has('X') || w.Has('Y')))
            return Refused(Refusal::ArcWithoutXY);
        if (axisWords) {
            const Point3 to = target();
            if (arc) {
                ArcProblem problem;
                const bool clockwise = motion == 2;
                if (w.Has('R')) {
                    problem = ArcByRadius(next.position, to, w.Value('R') * unit, clockwise, b.arc);
                } else if (w.Has('I') || w.Has('J')) {
                    const double i = w.Has('I') ? w.Value('I') * unit : 0.0;
                    const double j = w.Has('J') ? w.Value('J') * unit : 0.0;
                    problem = ArcByCentre(next.position, to, i, j, clockwise, b.arc);
                } else {
                    return Refused(Refusal::ArcWithoutCentre);
                }
                if (problem == ArcProblem::RadiusTooSmall)
                    return Refused(Refusal::ArcRadiusTooSmall);
                if (problem == ArcProblem::EndsWhereItStarts)
                    return Refused(Refusal::ArcToItsStart);
                if (problem == ArcProblem::EndNotOnCircle)
                    return Refused(Refusal::ArcEndOffCircle);
                b.move = Move::Arc;
            } else {
                b.move = motion == 0 ? Move::Rapid : Move::Linear;
            }
            next.position = to;
        }
    }
    b.to = next.position;
    b.state = next;
    return {};
}

// A grbl system command, without its "$": spaces and comments dropped, upper case.
bool LineReader::System(const char *p, const char *end, Block &b)
{
    std::string text;
    for (p = SkipFiller(p, end); p < end && *p != ';'; p = SkipFiller(p + 1, end))
        text += *p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p;
    b = Block();
    b.line = counts.lines;
    b.from = state.position;
    b.motionBefore = state.motion;
    b.system = SystemLine::Other;
    ModalState next = state;
    const std::size_t equals = text.find('=');
    if (text == "H") {
        b.system = SystemLine::Homing;
        next.position = {0.0, 0.0, 0.0};
    } else if (equals != std::string::npos && equals > 0 && equals < 4
               && text.find_first_not_of("0123456789") == equals) {
        const double value = NumberValue(text.data() + equals + 1, text.size() - equals - 1);
        if (std::isfinite(value)) {
            b.system = SystemLine::Setting;
            b.setting = std::stoi(text.substr(0, equals));
            b.settingValue = value;
            if (b.setting == 32)
                next.laserMode = value != 0;
        }
    }
    b.to = next.position;
    b.state = next;
    state = next;
    return true;
}

bool LineReader::Read(const TextLine &text, Block &block)
{
    ++counts.lines;
    const char *end = text.end;
    if (text.tooLong) {
        // Only a comment may run past the cut; the words before it stand.
        const void *comment = std::memchr(text.begin, ';', std::size_t(end - text.begin));
        if (!comment) {
            counts.Skip(counts.lines, Refused(Refusal::LineTooLong));
            return false;
        }
        end = static_cast<const char *>(comment);
    }
    const char *p = SkipFiller(text.begin, end);
    if (p == end)
        return false;
    if (*p == '$')
        return System(p + 1, end, block);
    if (*p == '%') {  // a program's delimiter, alone on its line
        const char *rest = SkipFiller(p + 1, end);
        if (rest == end || *rest == ';')
            return false;
    }
    Words words;
    RefusedLine refused = Parse(p, end, words);
    if (refused.why == Refusal::None && words.count == 0)
        return false;
    if (refused.why == Refusal::None)
        refused = Run(words, block);
    if (refused.why != Refusal::None) {
        counts.Skip(counts.lines, refused);
        return false;
    }
    block.line = counts.lines;
    state = block.state;
    return true;
}

} // namespace Gcode
