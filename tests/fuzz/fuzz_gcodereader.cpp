// The G-code reader: any bytes are read line by line without a crash, a
// hang or undefined behaviour; positions, feeds and the running time stay
// finite, arcs are cut into a bounded number of chords; the text gives the
// same time, burn length and counts however it is cut into pieces (the
// writers hand the job clock their text in pieces of any size); and the file
// reader and the job clock, users of the one line reader, count the same
// lines and refusals.
#include "fuzzcheck.h"

#include "gcode/gcodefile.h"
#include "gcode/jobclock.h"
#include "gcode/linetimer.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstring>
#include <optional>

namespace {

struct Timed {
    long long lines = 0, refused = 0;
    double seconds = 0, burnt = 0;
};

// The text timed in pieces of at most `piece` bytes.
Timed TimeInPieces(const char *text, std::size_t size, std::size_t piece)
{
    Gcode::JobClock clock;
    Gcode::LineTimer timer(clock);
    for (std::size_t at = 0; at < size; at += piece)
        timer.Read(text + at, std::min(piece, size - at));
    timer.Finish();
    return {timer.Lines(), timer.RefusedLines(), clock.Seconds(), timer.BurnMillimetres()};
}

// The file reader's counts, when it read the whole text.
std::optional<Gcode::ReadCounts> CheckBlocks(const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    Gcode::GcodeFile reader(&device);
    Gcode::Block block;
    std::int64_t last = 0;
    while (reader.Next(block)) {
        FUZZ_CHECK(block.line > last);
        last = block.line;
        for (double v : {block.to[0], block.to[1], block.to[2], block.from[0], block.from[1], block.from[2],
                         block.state.feed, block.state.s})
            FUZZ_CHECK(std::isfinite(v));
        FUZZ_CHECK(block.dwellSeconds >= 0 && std::isfinite(block.dwellSeconds));
        FUZZ_CHECK(block.move != Gcode::Move::Arc || (block.arc.pieces >= 1 && block.arc.pieces <= 1000));
    }
    const Gcode::ReadCounts &counts = reader.Counts();
    FUZZ_CHECK(last <= counts.lines);
    FUZZ_CHECK(counts.skipped >= 0 && counts.skipped <= counts.lines);
    FUZZ_CHECK((counts.skipped == 0) == (counts.firstSkipped == 0));
    if (reader.Stopped() != Gcode::ReadStop::None)
        return std::nullopt;
    return counts;
}

}  // namespace

int FuzzGcodeReader(const std::uint8_t *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const std::optional<Gcode::ReadCounts> read = CheckBlocks(QByteArray::fromRawData(text, int(size)));
    const Timed whole = TimeInPieces(text, size, size + 1);
    FUZZ_CHECK(std::isfinite(whole.seconds) && whole.seconds >= 0);
    FUZZ_CHECK(std::isfinite(whole.burnt) && whole.burnt >= 0);
    FUZZ_CHECK(whole.refused <= whole.lines);
    // The file reader passes over a byte order mark at the file's start
    // (text handed to the clock never has one).
    const bool bom = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
    if (read) {
        const Timed unmarked = bom ? TimeInPieces(text + 3, size - 3, size) : whole;
        FUZZ_CHECK(read->lines == unmarked.lines && read->skipped == unmarked.refused);
    }
    // The first byte chooses the pieces' size, so the fuzzer tries many.
    const std::size_t piece = size > 0 ? 1 + data[0] % 61 : 1;
    const Timed cut = TimeInPieces(text, size, piece);
    FUZZ_CHECK(cut.lines == whole.lines && cut.refused == whole.refused);
    FUZZ_CHECK(cut.seconds == whole.seconds && cut.burnt == whole.burnt);
    return 0;
}
