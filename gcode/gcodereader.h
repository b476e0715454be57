#pragma once
// Streaming G-code reader: one pass over a file, one block per line with the
// modal state resolved, for everything that reads G-code back (the toolpath
// preview, the motion-time estimate).
//
// Both dialects the converters write are read: the default files (laser on
// with "M106 S…", off with "M107", G0/G1 with X Y Z F, "M0" after the frame,
// "G28" homing) and the grbl files (G21/G90, "M3"/"M4 S…"/"M5", S on G1 words,
// "$…" system lines). The reader knows no dialect; it reports what each line
// says and what is in force after it.
//
// Units: positions in mm, absolute machine coordinates (G20 inches, G91
// incremental moves and G92 offsets are resolved here); F in mm/min; S as
// written (no scaling). Position, F and S start at 0, motion at G0, absolute
// millimetres, tool off.
//
// Robustness: a line that cannot be read whole (a word without a number, a
// number that is not finite or beyond ±1e7, a stray character, an arc) is
// skipped and counted, and changes nothing; the reader carries on with the
// next line. A line longer than `maxLineBytes` is cut there: if a ';' comment
// has begun before the cut the part before it is read, otherwise the line is
// skipped. Memory is the chunk buffer (about 1 MiB) whatever the file holds.
//
// Threads: one reader per thread; it owns nothing but its buffer and reads
// the device it is given, which must stay open while the reader is used.
//
// Use:
//     Gcode::GcodeReader reader(&file);
//     Gcode::Block block;
//     while (reader.Next(block)) { ... }
//     reader.Counts()  // lines read and skipped, read errors

#include <QtGlobal>

#include <cstdint>
#include <vector>

class QIODevice;

namespace Gcode {

enum class Motion : std::uint8_t {
    None,    // the line moves nothing (settings, M commands, dwell)
    Rapid,   // G0
    Linear,  // G1
    Home,    // G28: to the origin on the axes it names (all when none)
};

// M codes the reader names; a block holds them as a bit set.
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

// Which command switched the tool on; decides whether G0 burns (it does with
// M106, which works on every move; with M3/M4 only feed moves cut or burn).
enum class ToolCommand : std::uint8_t { None, M106, M3, M4 };

// Words a line carries (Block::words), for readers that follow what a file
// sets itself.
enum Word : std::uint8_t {
    kWordX = 1u << 0,
    kWordY = 1u << 1,
    kWordZ = 1u << 2,
    kWordF = 1u << 3,
    kWordS = 1u << 4,
    kWordMotion = 1u << 5,  // G0 or G1
};

// One line of the file that carries at least one word.
struct Block {
    std::int64_t line = 0;      // 1-based line number in the file
    Motion motion = Motion::None;  // the move this line commands
    std::uint8_t modalMotion = 0;  // 0 or 1: G0 or G1 in force after the line
    double fromX = 0, fromY = 0, fromZ = 0;  // position before the line, mm
    double x = 0, y = 0, z = 0;              // position after the line, mm
    double feed = 0;       // F in force, mm/min
    double s = 0;          // S in force, as written
    bool toolOn = false;   // laser or spindle on after the line
    ToolCommand toolCommand = ToolCommand::None;  // what switched it on
    std::uint32_t mCodes = 0;  // MCode bits seen on this line
    std::uint8_t words = 0;    // Word bits of this line
    bool standaloneM = false;  // the line holds M words (with their S or P) and nothing else
    double dwellSeconds = 0;   // G4 P…: seconds of dwell on this line
    bool system = false;       // a grbl "$…" line; `systemText` holds it
    const char *systemText = nullptr;  // valid until the next call of Next
    int systemSize = 0;

    bool Moves() const { return motion != Motion::None; }
};

// What is in force between two lines. A reader starts from the defaults; a
// reader of the second half of a file can be started from the state at its
// end of the first half (SetState).
struct ModalState {
    double position[3] = {0, 0, 0};  // machine position, mm
    double offset[3] = {0, 0, 0};    // G92: machine position minus programmed position
    double feed = 0, s = 0;
    std::uint8_t motion = 0;
    bool inches = false, incremental = false;
    bool toolOn = false;
    ToolCommand tool = ToolCommand::None;

    bool operator==(const ModalState &o) const;
    bool operator!=(const ModalState &o) const { return !(*this == o); }
};

struct ReadCounts {
    std::int64_t lines = 0;          // every line of the file, empty ones included
    std::int64_t skipped = 0;        // lines that could not be read
    std::int64_t firstSkipped = 0;   // line number of the first skipped line, 0 for none
    bool readError = false;          // the device failed before its end
};

class GcodeReader {
public:
    static constexpr int kDefaultMaxLineBytes = 64 * 1024;

    explicit GcodeReader(QIODevice *device, int maxLineBytes = kDefaultMaxLineBytes);
    ~GcodeReader();
    GcodeReader(const GcodeReader &) = delete;
    GcodeReader &operator=(const GcodeReader &) = delete;

    // Reads at most `bytes` from the device (set before the first Next): a
    // part of a file that ends at a line end.
    void SetByteLimit(qint64 bytes) { byteLimit = bytes; }
    // Starts from `state` instead of the defaults (before the first Next).
    void SetState(const ModalState &modal) { state = modal; }

    // The next block; false at the end of the input (or on a read error).
    bool Next(Block &block);

    const ReadCounts &Counts() const { return counts; }
    // The state after the last block returned.
    const ModalState &State() const { return state; }

private:

    bool Refill();
    bool TakeLine(const char *&begin, const char *&end, bool &cut);
    bool ReadLine(const char *begin, const char *end, Block &block);
    void ApplyToolCodes(std::uint32_t mCodes, bool onBeforeOff, bool hasS);
    void FillState(Block &block) const;
    void Skip();

    QIODevice *device;
    int maxLineBytes;
    std::vector<char> buffer;
    std::size_t start = 0, filled = 0;
    bool atEnd = false;
    bool discarding = false;  // inside the rest of an overlong line
    qint64 byteLimit = -1;    // bytes left to read; -1 for no limit
    ModalState state;
    ReadCounts counts;
};

// The value of a number word's text (digits, '.', sign, an exponent), as
// G-code writers produce; false for anything else, and for a value that is
// not finite or lies beyond ±1e7. Exposed for the tests.
bool ParseNumber(const char *begin, const char *end, double &value);

}  // namespace Gcode
