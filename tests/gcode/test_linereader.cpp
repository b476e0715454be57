// The one G-code reader: the lines grbl's rules accept and why it refuses the
// others, the state after each line, numbers, arcs cut within bounds, text in
// pieces, and files read in chunks, in parts, from a given state and up to a
// line.
#include "gcode/gcodefile.h"
#include "gcode/linereader.h"

#include <QBuffer>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Gcode;

namespace {

// What one reading of a text leaves behind: a block for each line where Read returned true, the
// counts of lines read and skipped, and the modal state after the last line. The tests that need
// no device get it from ReadText and compare its three parts.
struct ReadResult {
    std::vector<Block> blocks;
    ReadCounts counts;
    ModalState state;
};

// The text in pieces of `piece` bytes (0: at once), line by line.
ReadResult ReadText(const QByteArray &text, int piece = 0)
{
    ReadResult result;
    TextLines lines;
    LineReader reader;
    Block block;
    TextLine line;
    // With piece 0 the step is the text's whole length, so the loop below runs once; an empty text
    // never enters it.
    const int step = piece > 0 ? piece : std::max(1, int(text.size()));
    for (int at = 0; at < text.size(); at += step) {
        // Next moves through the piece and returns false once no full line is left in it. The line
        // begun there is held in `lines` until the next piece, so both objects must outlive the
        // loop.
        const char *p = text.constData() + at;
        const char *end = text.constData() + std::min(int(text.size()), at + step);
        while (lines.Next(p, end, line))
            if (reader.Read(line, block))
                result.blocks.push_back(block);
    }
    // A last line without a line end only comes out here. After a text that ends in a newline
    // Finish has nothing to give, so no extra line is counted.
    if (lines.Finish(line) && reader.Read(line, block))
        result.blocks.push_back(block);
    result.counts = reader.Counts();
    result.state = reader.State();
    return result;
}

// A device that never ends: the same line again and again.
class EndlessLines : public QIODevice {
public:
    // Opens itself, so a test can hand it to a GcodeFile as it is.
    EndlessLines() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to go by, which is what brings the reader's limit for
    // unsized devices into play.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // Six characters and the literal's closing NUL. The index is taken modulo 6, so the NUL is
        // never handed out; it would stop the reader for another reason than the one tested.
        static const char kLine[] = "G0 X1\n";
        for (qint64 i = 0; i < size; ++i)
            data[i] = kLine[(at + i) % 6];
        // Carries the place within the line over to the next read: after a read of 4 bytes the
        // next one begins at index 4, the '1', so lines stay whole however the reads are cut.
        at += size;
        return size;
    }
    // QIODevice leaves this pure virtual, so it has to exist; -1 reports that nothing can be
    // written.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 at = 0;
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The line, state, arc, piece and long-line tests go through ReadText; the last three go through a
// GcodeFile or StateBeforeLine on a device, where stopping, byte limits and the device's position
// matter too.
class TestLineReader : public QObject {
    Q_OBJECT
private slots:
    void linesByGrblsRules_data();
    void linesByGrblsRules();
    void stateAfterTheLines_data();
    void stateAfterTheLines();
    void numbersAsTheLibraryReadsThem();
    void arcsCutWithinBounds_data();
    void arcsCutWithinBounds();
    void textInPiecesReadAsTheWhole();
    void longLines();
    void filesStopWhereTheyAreNoText();
    void partsReadFromAGivenState();
    void stateBeforeALine();
};

// Each line after "G0 X10 Y10 F600"; the empty text for a line grbl accepts,
// or the reason the reader gives. Every line but the last four rows was run
// through grbl 1.1h's own parser (grbl-sim check, in $C mode): the same
// verdicts.
void TestLineReader::linesByGrblsRules_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refusal");
    const QString ok;
    QTest::newRow("feed move") << QByteArray("G1 X10 Y20") << ok;
    QTest::newRow("lower case, no spaces") << QByteArray("g1x10y20") << ok;
    // Spaces are passed over inside a number as well: this is X10 Y-5.
    QTest::newRow("spaces inside a number") << QByteArray("G1 X1 0 Y- 5") << ok;
    // The E5 behind the ';' must not be read, or the line would be refused as the extruder row is.
    QTest::newRow("comments") << QByteArray("G1 X10 (to the end) Y10 ; G1 E5") << ok;
    QTest::newRow("the first ')' ends a comment") << QByteArray("(a (b) G1 X5") << ok;
    QTest::newRow("unclosed comment") << QByteArray("G0 X12 (to the end") << ok;
    QTest::newRow("block delete, line number") << QByteArray("/N10 G1 X12") << ok;
    QTest::newRow("points") << QByteArray("G1 X1. Y.5") << ok;
    QTest::newRow("modes") << QByteArray("G17 G21 G90 G94 G54 M8") << ok;
    QTest::newRow("G53 machine coordinates") << QByteArray("G53 G0 X5") << ok;
    // Distance alone is no reason to refuse a line; only a number too large for single precision
    // is, as a later row shows.
    QTest::newRow("far move") << QByteArray("G0 X20000000 Y10") << ok;
    QTest::newRow("arc by centre") << QByteArray("G2 X20 Y10 I5 J0") << ok;
    QTest::newRow("arc by radius") << QByteArray("G3 X20 Y10 R5") << ok;
    // The centre is X15.002, so the start lies 5.002 mm from it and the end 4.998 mm. The
    // difference of 0.004 mm is within the tolerance.
    QTest::newRow("arc end within 0.005 mm") << QByteArray("G2 X20 Y10 I5.002 J0") << ok;

    QTest::newRow("extruder word") << QByteArray("G1 X10 F6 E2") << "unknown word E";
    // An exponent is not part of a number here: X takes the 1, and E begins a word of its own.
    QTest::newRow("exponent") << QByteArray("G1 X1E1") << "unknown word E";
    // The comment ends at the ')' after b, so the c that follows is read as a word and the next
    // ')' stands where its number should be.
    QTest::newRow("nested comment") << QByteArray("G1 X10 (a (b) c) Y10") << "no number after C";
    QTest::newRow("word without a number") << QByteArray("G1 X") << "no number after X";
    QTest::newRow("two signs") << QByteArray("G1 X+-5") << "no number after X";
    // The number ends before its second point, so the refusal names that point and not the X word.
    QTest::newRow("two points") << QByteArray("G1 X1.2.3") << "'.' where a word should begin";
    QTest::newRow("stray character") << QByteArray("G1 X5 #") << "'#' where a word should begin";
    QTest::newRow("not ASCII") << QByteArray("\xc3\xa9G1") << "byte 0xc3 where a word should begin";
    QTest::newRow("repeated word") << QByteArray("G1 X10 X20") << "repeated word X";
    QTest::newRow("negative feed") << QByteArray("G1 X10 F-5") << "negative F";
    QTest::newRow("negative power") << QByteArray("M3 S-1") << "negative S";
    QTest::newRow("two motions") << QByteArray("G0 G1 X5") << "two G codes of one group";
    QTest::newRow("spindle on and off") << QByteArray("M3 M5") << "two M codes of one group";
    QTest::newRow("house laser on and off") << QByteArray("M106 M107") << "two M codes of one group";
    QTest::newRow("home beside a motion") << QByteArray("G28 G1 X5") << "G10, G28, G30 or G92 beside a motion code";
    // The F600 of the line before does not help: F0 on the same line replaces it before the move
    // is judged.
    QTest::newRow("feed 0") << QByteArray("G1 X5 F0") << "a feed move while no feed rate is set";
    QTest::newRow("dwell without P") << QByteArray("G4") << "G4 without P";
    QTest::newRow("G92 without axes") << QByteArray("G92") << "G92 without axis words";
    QTest::newRow("arc without an end") << QByteArray("G2 I5 J0") << "arc without X or Y";
    QTest::newRow("arc along Z only") << QByteArray("G2 Z5 I5") << "arc without X or Y";
    QTest::newRow("arc without a centre") << QByteArray("G2 X20 Y10") << "arc without I or J";
    // From X10 to X100 the chord is 90 mm, so no radius below 45 mm can span it.
    QTest::newRow("radius too small") << QByteArray("G2 X100 Y10 R5") << "arc radius too small for its end point";
    QTest::newRow("radius to its start") << QByteArray("G2 X10 Y10 R5") << "arc by radius to its own start";
    // The centre is X14: the start is 4 mm from it and the end 6 mm.
    QTest::newRow("end off the circle") << QByteArray("G2 X20 Y10 I4 J0") << "arc end point off its circle";
    // Not grbl's verdicts: it reads the first as infinity and passes a NUL
    // over; it knows neither the default firmware's laser nor a checksum.
    QTest::newRow("beyond single precision") << QByteArray("G1 X1" + QByteArray(39, '0'))
                                             << "number too large after X";
    // The NUL is appended as an array of its own with a stated length, because a plain literal
    // would be cut off at it.
    QTest::newRow("NUL byte") << QByteArray("G1 X5", 5) + QByteArray(1, '\0') << "a NUL byte";
    QTest::newRow("house laser") << QByteArray("M106 S255") << ok;
    QTest::newRow("checksum") << QByteArray("G1 X12*57") << ok;
}

// The line before the tested one gives feed moves a feed rate and arcs their start at X10 Y10. A
// refusal must show in the skipped count, in its reason and in the number of the first skipped
// line, which is always 2 here.
void TestLineReader::linesByGrblsRules()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, refusal);
    const ReadResult r = ReadText("G0 X10 Y10 F600\n" + line + "\n");
    QCOMPARE(r.counts.lines, 2);
    QCOMPARE(r.counts.skipped, refusal.isEmpty() ? 0 : 1);
    QCOMPARE(RefusalText(r.counts.first), refusal);
    if (!refusal.isEmpty()) {
        // A refused line changes nothing.
        QCOMPARE(r.state.position, (Point3{10, 10, 0}));
        QCOMPARE(r.counts.firstSkipped, 2);
        QCOMPARE(DescribeCounts(r.counts), QStringLiteral("2 lines read, 1 skipped (first: line 2, %1)").arg(refusal));
    }
}

void TestLineReader::stateAfterTheLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("feed");
    QTest::addColumn<double>("s");
    QTest::addColumn<int>("tool");

    // The tool expected while nothing is switched on, and again after M107.
    const int off = int(ToolCommand::None);
    QTest::newRow("spaces inside numbers") << QByteArray("G1 X1 0 Y- 2.5 F6 00") << 10.0 << -2.5 << 0.0 << 600.0
                                           << 0.0 << off;
    // The second line has no G code, so G0 stays in force, and Y, Z and F keep their values.
    QTest::newRow("modal motion") << QByteArray("G0 X1 Y2 Z3 F900\nX4") << 4.0 << 2.0 << 3.0 << 900.0 << 0.0 << off;
    // X goes 10 + 5 + 1 = 16 and Y 10 - 2 = 8; the last line still moves by G1 in steps.
    QTest::newRow("incremental") << QByteArray("G0 X10 Y10\nG91\nG1 X5 Y-2 F100\nX1") << 16.0 << 8.0 << 0.0
                                 << 100.0 << 0.0 << off;
    // The state is kept in millimetres whatever the units of the text: 1 inch is 25.4 mm, and a
    // feed of 10 inches a minute is 254.
    QTest::newRow("inches") << QByteArray("G20 G1 X1 Y2 F10") << 25.4 << 50.8 << 0.0 << 254.0 << 0.0 << off;
    // G92 names X10 Y10 zero, so X5 Y5 ends at 15, 15 in machine coordinates. Once the offset is
    // cleared, X1 means 1, and Y, not named, stays at 15.
    QTest::newRow("G92 offset, then cleared")
        << QByteArray("G0 X10 Y10\nG92 X0 Y0\nG0 X5 Y5\nG92.1\nG0 X1") << 1.0 << 15.0 << 0.0 << 0.0 << 0.0 << off;
    // G92 names the place X10 as 2, an offset of 8, so X0 in absolute mode ends at 8.
    QTest::newRow("G92 in G91 is absolute") << QByteArray("G0 X10\nG91\nG92 X2\nG90\nG0 X0") << 8.0 << 0.0 << 0.0
                                            << 0.0 << 0.0 << off;
    // With the offset of 10 in force a plain X3 would end at 13; G53 takes it as the machine's own
    // 3.
    QTest::newRow("G53 ignores the offset") << QByteArray("G0 X10\nG92 X0\nG53 G0 X3") << 3.0 << 0.0 << 0.0 << 0.0
                                            << 0.0 << off;
    QTest::newRow("G28 homes the named axes")
        << QByteArray("G0 X10 Y10 Z5\nG28 X0 Y0  ;move X/Y to min endstops ") << 0.0 << 0.0 << 5.0 << 0.0 << 0.0
        << off;
    QTest::newRow("G28 without words homes all") << QByteArray("G0 X10 Y10 Z5\nG28") << 0.0 << 0.0 << 0.0 << 0.0
                                                 << 0.0 << off;
    QTest::newRow("$H homes") << QByteArray("G0 X10 Y10 Z5\n$H") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << off;
    QTest::newRow("M106 alone is full power") << QByteArray("M106") << 0.0 << 0.0 << 0.0 << 0.0 << 255.0
                                              << int(ToolCommand::M106);
    // Switching off clears the tool but leaves the power value at 40, so the two must be checked
    // separately.
    QTest::newRow("M107 keeps S") << QByteArray("M106 S40\nM107") << 0.0 << 0.0 << 0.0 << 0.0 << 40.0 << off;
    QTest::newRow("grbl M4") << QByteArray("G21\nG90\nM4 S0\nG1 X5 S300 F100") << 5.0 << 0.0 << 0.0 << 100.0
                             << 300.0 << int(ToolCommand::M4);
    QTest::newRow("spindle") << QByteArray("M3 S1000") << 0.0 << 0.0 << 0.0 << 0.0 << 1000.0
                             << int(ToolCommand::M3);
    // Each of the three refused lines also holds a valid word or code, so a reader that applied
    // words as it met them would leave X9 or M3 behind.
    QTest::newRow("refused lines change nothing")
        << QByteArray("G0 X3 Y4\nG1 X9 E1\nG1 X9 F-1\nM3 S-5") << 3.0 << 4.0 << 0.0 << 0.0 << 0.0 << off;
    QTest::newRow("codes with zeros") << QByteArray("G00 X1 Y1\nG1.0 X2 F100\nG01 Y3") << 2.0 << 3.0 << 0.0
                                      << 100.0 << 0.0 << off;
}

// Checks the end state, then that the blocks join up, which callers that follow the path from
// block to block rely on.
void TestLineReader::stateAfterTheLines()
{
    QFETCH(QByteArray, text);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, feed);
    QFETCH(double, s);
    QFETCH(int, tool);
    const ReadResult r = ReadText(text);
    QCOMPARE(r.state.position, (Point3{x, y, z}));
    QCOMPARE(r.state.feed, feed);
    QCOMPARE(r.state.s, s);
    QCOMPARE(int(r.state.tool), tool);
    // Every block starts where the one before it ended.
    for (std::size_t k = 1; k < r.blocks.size(); ++k)
        QCOMPARE(r.blocks[k].from, r.blocks[k - 1].to);
}

// Plain decimals read exactly as std::from_chars reads them, at every length
// around the direct path's limits; anything else is no number.
void TestLineReader::numbersAsTheLibraryReadsThem()
{
    // The long texts lie around 15 and 16 digits, where a double stops holding every decimal.
    // 9007199254740993 is 2^53 + 1, which no double can hold, so it has to be rounded just as the
    // library rounds it.
    QByteArrayList texts = {"0", "-0", "5.", ".5", "-.5", "+3", "007.250", "0.000000000000001",
                            "123456789012345", "1234567890123456", "9007199254740993", "12345678.90123456",
                            "0.1", "-999999.999", "0.0000000000000000000001", "12345678901234567890123"};
    // A fixed seed, so each run tries the same texts and a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The factor runs from 10^-3 to 10^8, giving values up to 50 million either side of zero,
        // written with 0 to 8 decimals.
        const double value = (double(random()) / random.max() - 0.5) * std::pow(10.0, int(random() % 12) - 3);
        texts << QByteArray::number(value, 'f', int(random() % 9));
    }
    for (const QByteArray &text : texts) {
        // std::from_chars takes no leading '+', so it is stepped over for the expected value;
        // NumberValue gets the text with it.
        const char *begin = text.constData() + (text.startsWith('+') ? 1 : 0);
        double expected = 0;
        std::from_chars(begin, text.constData() + text.size(), expected, std::chars_format::fixed);
        const double found = NumberValue(text.constData(), std::size_t(text.size()));
        // -0 and 0 compare equal, so the sign is compared on its own. "-0" and small negative
        // values rounded to no digits depend on it.
        QVERIFY2(found == expected && std::signbit(found) == std::signbit(expected), text.constData());
    }
    // The library would accept "nan" and "inf" and read the front of "1x" or "1.2.3". NumberValue
    // must take the whole text or answer NaN, which needs isnan because NaN equals nothing.
    for (const char *text : {"", "-", ".", "1e3", "2.5E-2", "x1", "1.2.3", "nan", "inf", "1x"})
        QVERIFY2(std::isnan(NumberValue(text, std::strlen(text))), text);
}

void TestLineReader::arcsCutWithinBounds_data()
{
    QTest::addColumn<QByteArray>("text");
    // An upper bound with some room, not the exact count. At a tolerance of 0.01 mm a half circle
    // of radius 5 needs about 25 chords.
    QTest::addColumn<int>("mostPieces");
    QTest::addColumn<bool>("beyondReach");
    QTest::newRow("half circle") << QByteArray("G2 X10 Y0 I5 J0 F600") << 50 << false;
    // The radius is 100 mm, since J100 puts the centre that far from the start. One chord may then
    // span about 0.0283 radians, so the circle needs about 223 pieces, close under the bound.
    QTest::newRow("full circle of 100 mm") << QByteArray("G0 X85\nG3 X85 Y0 I0 J100 F600") << 230 << false;
    QTest::newRow("the longer way by radius") << QByteArray("G2 X10 Y0 R-5 F600") << 50 << false;
    // The end has the start's X and Y, so this is one full turn of radius 5 that climbs 10 mm.
    QTest::newRow("helix") << QByteArray("G3 X0 Y0 Z10 I5 F600") << 100 << false;
    // The whole circle has a radius of 0.001 mm, less than the tolerance, so a single straight
    // chord will do.
    QTest::newRow("tiny") << QByteArray("G2 X0.002 Y0 I0.001 F600") << 1 << false;
    // As wide as the reach allows: a few hundred chords at most.
    QTest::newRow("widest within reach") << QByteArray("G0 X-165 Y100\nG2 X-165 Y100 I250 F600") << 400 << false;
    QTest::newRow("far outside") << QByteArray("G2 X0 Y0 I1000000000000 J0 F600") << 1 << true;
    // Over 100 mm an arc of this radius bulges by 100² / (8 × 1000000) = 0.00125 mm, so one chord
    // is within the tolerance and the arc is not beyond reach.
    QTest::newRow("huge radius, short way") << QByteArray("G2 X100 Y0 R1000000 F600") << 1 << false;
    // The negative radius asks for the other way round, nearly the full circle of 1000 km radius,
    // which is marked beyond reach and left as one piece.
    QTest::newRow("huge radius, long way") << QByteArray("G2 X100 Y0 R-1000000 F600") << 1 << true;
}

void TestLineReader::arcsCutWithinBounds()
{
    QFETCH(QByteArray, text);
    QFETCH(int, mostPieces);
    QFETCH(bool, beyondReach);
    const ReadResult r = ReadText(text);
    QCOMPARE(r.counts.skipped, 0);
    // The arc is the last line of each text; a G0 before it only sets the start.
    const Block &arc = r.blocks.back();
    QCOMPARE(arc.move, Move::Arc);
    QCOMPARE(arc.arc.beyondReach, beyondReach);
    QVERIFY2(arc.arc.pieces >= 1 && arc.arc.pieces <= mostPieces, qPrintable(QString::number(arc.arc.pieces)));
    // The last chord must end exactly on the block's end, not merely near it, or the next block
    // would not start where this one stopped.
    QCOMPARE(ArcChordEnd(arc.arc, arc.from, arc.to, arc.arc.pieces), arc.to);
    // An arc beyond reach is kept as one chord from start to end, which does not follow the
    // circle, so the checks below cannot hold for it.
    if (beyondReach)
        return;
    // Every chord ends on the circle and stays within 0.01 mm of the arc.
    Point3 at = arc.from;
    for (int k = 1; k <= arc.arc.pieces; ++k) {
        const Point3 next = ArcChordEnd(arc.arc, arc.from, arc.to, k);
        const double r0 = std::hypot(next[0] - arc.arc.cx, next[1] - arc.arc.cy);
        // With both ends on the circle, a chord is farthest from the arc at its middle. The radius
        // less the middle's distance from the centre is that gap.
        const double midX = 0.5 * (at[0] + next[0]) - arc.arc.cx, midY = 0.5 * (at[1] + next[1]) - arc.arc.cy;
        QVERIFY(std::fabs(r0 - arc.arc.radius) < 1e-6);
        QVERIFY(arc.arc.radius - std::hypot(midX, midY) <= kArcToleranceMm + 1e-9);
        at = next;
    }
}

void TestLineReader::textInPiecesReadAsTheWhole()
{
    QByteArray text;
    // Each turn adds four lines, the last refused for its E word: 300 turns make 1200 lines and
    // 300 refusals, and the line without an end makes 1201. Line ends are mixed, so pieces of one
    // byte also part a "\r" from its "\n", which must still count as one end.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("M106 S%1\r\nG1 X%2 Y%3 F%4 (a comment)\nM107\nG0 X%3 Y%2 E%1\n")
                    .arg(i % 7 * 30).arg(i * 0.37).arg(i % 13).arg(1000 + i % 5 * 500).toLatin1();
    text += "G1 X1 Y2";  // no line end
    const ReadResult whole = ReadText(text);
    QCOMPARE(whole.counts.lines, 1201);
    QCOMPARE(whole.counts.skipped, 300);
    for (const int piece : {1, 2, 7, 64, 4096}) {
        const ReadResult pieces = ReadText(text, piece);
        QCOMPARE(pieces.counts.lines, whole.counts.lines);
        QCOMPARE(pieces.counts.skipped, whole.counts.skipped);
        // The sizes are compared before the loop, which indexes both lists by the length of the
        // whole reading.
        QCOMPARE(pieces.blocks.size(), whole.blocks.size());
        for (std::size_t k = 0; k < whole.blocks.size(); ++k)
            QCOMPARE(pieces.blocks[k].state, whole.blocks[k].state);
    }
}

// Words up to kMaxLineBytes are read whole; a longer line is read only when
// a ';' comment began before that (the comment may run on), else refused.
void TestLineReader::longLines()
{
    const QByteArray comment = "G1 X5 Y5 F100 ;" + QByteArray(10 << 20, 'x') + "\n";
    const QByteArray words = "G1 X" + QByteArray(10 << 20, '1') + "\n";
    // A comment in parentheses gets no exemption: its closing ')' lies past the limit, and words
    // could follow it.
    const QByteArray parenthesis = "G1 X6 (" + QByteArray(int(kMaxLineBytes), 'x') + ")\n";
    for (const int piece : {0, 1000, 1 << 20}) {
        const ReadResult r = ReadText("G0 X1\n" + comment + words + parenthesis + "G0 Y7", piece);
        QCOMPARE(r.counts.lines, 5);
        QCOMPARE(r.counts.skipped, 2);
        QCOMPARE(r.counts.firstSkipped, 3);
        QCOMPARE(RefusalText(r.counts.first), QStringLiteral("longer than 65536 bytes"));
        QCOMPARE(r.state.position, (Point3{5, 7, 0}));
    }
}

// A NUL byte ends the reading there, naming the line; so does a device
// without a size after its bound.
void TestLineReader::filesStopWhereTheyAreNoText()
{
    QBuffer damaged;
    damaged.setData("G0 X1\nG0 X2\nG0 X3" + QByteArray(5000, '\0') + "\nG0 X4\n");
    damaged.open(QIODevice::ReadOnly);
    GcodeFile gcode(&damaged);
    Block block;
    int blocks = 0;
    while (gcode.Next(block))
        ++blocks;
    QCOMPARE(blocks, 2);
    QCOMPARE(gcode.Stopped(), ReadStop::NulByte);
    QCOMPARE(gcode.StopLine(), 3);
    QVERIFY2(gcode.StopText().contains(QStringLiteral("NUL byte in line 3")), qPrintable(gcode.StopText()));

    // An unbounded run of NUL bytes: reading has to stop within the first line, and that broken
    // line is not counted.
    QFile zero(QStringLiteral("/dev/zero"));
    QVERIFY(zero.open(QIODevice::ReadOnly));
    GcodeFile zeros(&zero);
    QVERIFY(!zeros.Next(block));
    QCOMPARE(zeros.Stopped(), ReadStop::NulByte);
    QCOMPARE(zeros.StopLine(), 1);
    QCOMPARE(zeros.Counts().lines, 0);

    EndlessLines endless;
    GcodeFile unending(&endless);
    unending.SetUnsizedLimit(1 << 20);
    blocks = 0;
    while (unending.Next(block))
        ++blocks;
    QCOMPARE(unending.Stopped(), ReadStop::Unending);
    // The limit of 1048576 bytes holds 174762 lines of 6 bytes and 4 bytes more. That cut-off "G0
    // X" must not become a block.
    QCOMPARE(blocks, (1 << 20) / 6);
    QVERIFY2(unending.StopText().contains(QStringLiteral("did not end")), qPrintable(unending.StopText()));
}

// The second half read from the state at the end of the first gives the same
// blocks as one pass; a UTF-8 byte order mark at the start is no word.
void TestLineReader::partsReadFromAGivenState()
{
    const QByteArray first = "\xEF\xBB\xBFG21\nG91\nM4 S200\nG1 X5 Y5 F600\nG2 X2 Y0 I1\n";
    const QByteArray second = "G1 X1 Y-1\nM5\nG0 X2\nG3 X2 Y0 R1\n";
    QBuffer buffer;
    buffer.setData(first + second + "G1 X100\n");
    buffer.open(QIODevice::ReadOnly);
    GcodeFile head(&buffer);
    // The limit counts bytes of the device, so it includes the three of the byte order mark.
    head.SetByteLimit(first.size());
    Block block;
    while (head.Next(block)) {
    }
    QCOMPARE(head.Counts().lines, 5);
    QCOMPARE(head.Counts().skipped, 0);
    // The second reader goes on from where the device stands, so the first must not have taken
    // bytes beyond its limit, even when it reads in chunks.
    GcodeFile tail(&buffer);
    // Without the state carried over, the second part would be read as absolute moves from the
    // origin with the tool off.
    tail.SetState(head.State());
    // Keeps the G1 X100 that follows out of this part; reading it would add a fifth block.
    tail.SetByteLimit(second.size());
    std::vector<Block> rest;
    while (tail.Next(block))
        rest.push_back(block);

    // The mark is cut off here because ReadText hands the text straight to the line reader, while
    // passing over the mark is the file reader's work.
    const ReadResult whole = ReadText((first + second).mid(3));
    QCOMPARE(rest.size(), std::size_t(4));
    for (std::size_t k = 0; k < rest.size(); ++k) {
        // The first part has five lines and each gives a block, even one that only sets a mode, so
        // the second part begins at index 5.
        QCOMPARE(rest[k].from, whole.blocks[k + 5].from);
        QCOMPARE(rest[k].state, whole.blocks[k + 5].state);
    }
    // In steps from the origin: 5,5, then 7,5 after the first arc, 8,4, 10,4 and, after the second
    // arc, 12,4.
    QCOMPARE(tail.State().position, (Point3{12, 4, 0}));
}

// What resuming at a line needs: the modes, F, S and the tool in force, and
// where the line before it ended.
void TestLineReader::stateBeforeALine()
{
    QBuffer buffer;
    buffer.setData("G21\nG90\nM4 S0\nG0 X10 Y10\nG1 X20 S500 F1200\n; a comment\nG1 Y30 S700\nM5\n");
    buffer.open(QIODevice::ReadOnly);
    const LineStart at7 = StateBeforeLine(&buffer, 7);
    QVERIFY(at7.reached);
    QCOMPARE(at7.counts.lines, 6);
    QCOMPARE(at7.state.position, (Point3{20, 10, 0}));
    QCOMPARE(at7.state.feed, 1200.0);
    QCOMPARE(at7.state.s, 500.0);
    QCOMPARE(at7.state.tool, ToolCommand::M4);
    QCOMPARE(int(at7.state.motion), 1);
    QVERIFY(!at7.state.inches && !at7.state.incremental);

    // Reading starts at the device's current position, so it is wound back before each new
    // question.
    buffer.seek(0);
    const LineStart first = StateBeforeLine(&buffer, 1);
    QVERIFY(first.reached);
    QCOMPARE(first.state, ModalState());
    buffer.seek(0);
    QVERIFY(!StateBeforeLine(&buffer, 10).reached);
    buffer.seek(0);
    QVERIFY(StateBeforeLine(&buffer, 8).reached);
}

// No application object is made; the readers here work on buffers and plain files, without an
// event loop or plugins.
QTEST_APPLESS_MAIN(TestLineReader)
#include "test_linereader.moc"
