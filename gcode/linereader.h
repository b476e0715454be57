#pragma once
// The one G-code reader: a line of G-code read by grbl 1.1's rules into a
// block (the move, its feed, the laser or spindle state, the modal state in
// force after it). Everything that reads G-code back takes its blocks: the
// job clock (gcode/linetimer.h: --estimate, the writers' own texts, the
// streamer's measuring pass) and the toolpath preview.
//
// Words: the letters grbl knows (F G I J K L M N P R S T X Y Z; lower case
// reads as upper case), each followed by a number: a sign, digits and at most
// one point, no exponent. Spaces and control characters, "/" and "( … )"
// comments (not nested: the first ")" ends one) are passed over anywhere, also
// inside a number; ";" ends the words, and so does the "*" of a checksum some
// senders add. A line holding only "%" (a program's delimiter) has no words.
// A "$" line is a grbl system command: "$H" homes (the machine stands at its
// origin after it), "$32=0"/"$32=1" sets laser mode, and every "$N=value" is
// handed on as a setting; the rest changes nothing here.
//
// Understood: G0/G1, G2/G3 (XY plane, centre by I J or radius R, cut into
// chords: gcode/arcs.h; in the XZ and YZ planes a straight move to the end,
// which is exact as seen from above), G4 P (seconds), G17-G19, G20/G21,
// G28/G30 (through the point their axis words name, to the origin on those
// axes, on all of them without words), G38.x (a feed move to its end),
// G53, G90/G91, G92/G92.1, F, S, M0/M1/M2/M30, M3/M4/M5 and the default
// firmware's laser M106 (S, or full power 255 without it) and M107. Other G
// and M codes are read and change nothing.
//
// Refused, as grbl refuses them (the line changes nothing; the reader counts
// it and names the first: RefusalText): a character that is no word letter,
// an unknown word letter ("G1 X10 F6 E2"), a word without a number or with an
// exponent ("X1E1" holds the unknown word E), a number beyond single
// precision, a repeated value word, a negative F, N, P, S or T, two codes of
// one modal group (G0 G1, M3 M5, M106 M107), a G28/G92 beside a motion code,
// a feed move while no feed is set, G4 without P, G92 without axis words, an
// arc without X or Y, without I or J, with a radius too small for its end,
// by radius to its own start, or whose end is off its circle; and a line
// longer than kMaxLineBytes, unless a ";" comment began within them (the
// words before it are read), and a line holding a NUL byte.
//
// Units: positions in mm, absolute machine coordinates (inches after G20,
// G91 increments and G92 offsets resolved); F in mm/min; S as written. The
// state starts at the origin, F and S 0 (no feed set), G0, G17, G21, G90,
// tool off, laser mode on.
// Threads: one reader per thread; a reader owns nothing but its state.

#include "gcode/arcs.h"
#include "gcode/motionplanner.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Gcode {

// Which command holds the laser or spindle on; decides whether G0 burns (it
// does with M106, which works on every move; with M3/M4 only feed moves cut).
enum class ToolCommand : std::uint8_t { None, M106, M3, M4 };

// What is in force between two lines.
struct ModalState {
    Point3 position{0.0, 0.0, 0.0};  // machine position, mm
    Point3 offset{0.0, 0.0, 0.0};    // G92: machine position minus programmed position
    double feed = 0;  // F, mm/min; 0 while none is set
    double s = 0;     // S as written
    std::uint8_t motion = 0;   // modal G0, G1, G2 or G3
    std::uint8_t plane = 17;   // G17, G18 or G19
    bool inches = false;       // G20
    bool incremental = false;  // G91
    ToolCommand tool = ToolCommand::None;  // None: laser or spindle off
    bool laserMode = true;     // grbl's $32

    bool ToolOn() const { return tool != ToolCommand::None; }
    bool operator==(const ModalState &o) const;
    bool operator!=(const ModalState &o) const { return !(*this == o); }
};

enum class Move : std::uint8_t {
    None,    // the line moves nothing (settings, M commands, dwell, G92)
    Rapid,   // G0
    Linear,  // G1, G38.x, or an arc outside the XY plane
    Arc,     // G2/G3 in the XY plane: the chords of `arc`
    Home,    // G28/G30: through `via` when `hasVia`, to `to`
};

// M codes a block names, as bits.
enum MCode : std::uint32_t {
    kM0 = 1u << 0,    // pause until the operator resumes
    kM1 = 1u << 1,    // optional pause
    kM2 = 1u << 2,    // program end
    kM30 = 1u << 3,   // program end
    kM3 = 1u << 4,    // spindle / laser on, constant power
    kM4 = 1u << 5,    // laser on, dynamic power (grbl laser mode)
    kM5 = 1u << 6,    // spindle / laser off
    kM106 = 1u << 7,  // laser on at the line's S (255 without S)
    kM107 = 1u << 8,  // laser off
    kMOther = 1u << 9,
};
constexpr std::uint32_t kSpindleCodes = kM3 | kM4 | kM5 | kM106 | kM107;
constexpr std::uint32_t kStopCodes = kM0 | kM1 | kM2 | kM30;

// Words a line carries, as bits.
enum Word : std::uint8_t {
    kWordX = 1u << 0,
    kWordY = 1u << 1,
    kWordZ = 1u << 2,
    kWordF = 1u << 3,
    kWordS = 1u << 4,
    kWordMotion = 1u << 5,  // a G0, G1, G2 or G3 code
};

enum class SystemLine : std::uint8_t { None, Homing, Setting, Other };

// One accepted line that carries words.
struct Block {
    std::int64_t line = 0;  // 1-based line number
    Move move = Move::None;
    Point3 from{0.0, 0.0, 0.0};  // position before the line
    Point3 to{0.0, 0.0, 0.0};    // position after it
    Point3 via{0.0, 0.0, 0.0};   // G28's intermediate point, when `hasVia`
    bool hasVia = false;
    ArcPath arc;                 // when move is Arc
    std::uint8_t words = 0;      // Word bits
    std::int8_t motionWord = -1;     // the G0 to G3 code on the line, -1 for none
    std::uint8_t motionBefore = 0;   // the modal motion before the line
    std::uint32_t mCodes = 0;    // MCode bits
    bool dwell = false;          // G4: waits `dwellSeconds`
    double dwellSeconds = 0;
    SystemLine system = SystemLine::None;
    int setting = -1;            // "$N=value": N and value
    double settingValue = 0;
    ModalState state;            // in force after the line

    bool Moves() const { return move != Move::None; }
};

// Whether the block's move burns (or cuts): a feed move with the tool on at
// S above 0, or any move after M106 (the default firmware keeps the laser on
// while it travels). Homing never burns.
inline bool Burns(const Block &block)
{
    const ModalState &st = block.state;
    if (!st.ToolOn() || !(st.s > 0) || block.move == Move::None || block.move == Move::Home)
        return false;
    return block.move != Move::Rapid || st.tool == ToolCommand::M106;
}

// Why a line was refused.
enum class Refusal : std::uint8_t {
    None,
    LineTooLong,
    NulByte,
    NoWordLetter,     // `letter` holds the byte found
    UnknownWord,
    NoNumber,
    NumberTooLarge,
    NegativeValue,
    RepeatedWord,
    TwoCodesOfAGroup,  // `letter` G or M
    AxisCommandConflict,
    NoFeedRate,
    DwellWithoutP,
    NoAxisWords,       // G92 without them
    ArcWithoutXY,
    ArcWithoutCentre,
    ArcRadiusTooSmall,
    ArcToItsStart,
    ArcEndOffCircle,
};

struct RefusedLine {
    Refusal why = Refusal::None;
    char letter = 0;  // the word or byte it concerns
};

// "unknown word E", "no number after X", ...
QString RefusalText(const RefusedLine &refused);

struct ReadCounts {
    std::int64_t lines = 0;         // every line, empty ones included
    std::int64_t skipped = 0;       // lines refused
    std::int64_t firstSkipped = 0;  // line number of the first refused line, 0 for none
    RefusedLine first;              // why it was refused

    void Skip(std::int64_t line, const RefusedLine &why)
    {
        if (skipped++ == 0) {
            firstSkipped = line;
            first = why;
        }
    }
    // Appends the counts of the lines that follow these.
    void Append(const ReadCounts &later);
};

// What --estimate and --preview print: "12345 lines read, 3 skipped (first:
// line 17, unknown word E)".
QString DescribeCounts(const ReadCounts &counts);

// One line of text, without its line end.
struct TextLine {
    const char *begin = nullptr, *end = nullptr;
    bool tooLong = false;  // cut at kMaxLineBytes; the rest was passed over
};

// Lines are read whole up to this many bytes (see the header's refusals).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Text that arrives in pieces of any size, cut into lines at "\n" (a "\r"
// before it goes with the line end). Memory stays within kMaxLineBytes
// whatever the text holds.
class TextLines {
public:
    // The next whole line from [p, end), moving p past it; false when the
    // rest holds no line end (it is kept for the next call). The line stays
    // valid until the next call.
    bool Next(const char *&p, const char *end, TextLine &line);
    // The last line, which has no line end; false when there is none.
    bool Finish(TextLine &line);
    // A line has begun and not ended yet.
    bool Pending() const { return !pending.empty() || passingOver; }

private:
    std::string pending;
    std::string kept;          // the last line handed out, when it came in pieces
    bool passingOver = false;  // in the rest of a line longer than kMaxLineBytes
    bool cut = false;          // the pending line was cut
};

class LineReader {
public:
    // Reads the next line: true (and `block`) when it holds words and is
    // accepted; false for a line without words and for a refused one, which
    // is counted.
    bool Read(const TextLine &text, Block &block);

    const ModalState &State() const { return state; }
    void SetState(const ModalState &modal) { state = modal; }
    // Where the machine stands and the feed in force, when they were changed
    // beside the reader (a writer's moves told to the clock directly).
    void SetPosition(const Point3 &position) { state.position = position; }
    void SetFeed(double feed) { state.feed = feed; }

    const ReadCounts &Counts() const { return counts; }
    // Counts refused lines from none again (the line count goes on).
    void RestartSkipped()
    {
        counts.skipped = 0;
        counts.firstSkipped = 0;
        counts.first = RefusedLine();
    }

private:
    struct Words;
    RefusedLine Parse(const char *p, const char *end, Words &words) const;
    RefusedLine Run(const Words &words, Block &block) const;
    bool System(const char *p, const char *end, Block &block);

    ModalState state;
    ReadCounts counts;
};

// The value the reader takes from a number's text ("12.5", "-0.001", "+3"),
// correctly rounded whatever the locale; NaN when the text is not wholly such
// a number. A writer that times its own moves takes it of the texts it
// writes, so that its estimate is the reader's to the bit.
double NumberValue(const char *text, std::size_t size);

} // namespace Gcode
