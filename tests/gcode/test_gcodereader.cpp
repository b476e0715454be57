// The streaming G-code reader: the modal state after each line, lines it
// cannot read, numbers, line ends and chunk boundaries, and reading a file in
// parts from a given state.
#include "gcode/gcodereader.h"

#include <QBuffer>
#include <QtTest>

#include <charconv>
#include <random>
#include <vector>

using namespace Gcode;

namespace {

std::vector<Block> ReadAll(const QByteArray &text, ReadCounts *counts = nullptr, int maxLine = 0)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    GcodeReader reader(&buffer, maxLine > 0 ? maxLine : GcodeReader::kDefaultMaxLineBytes);
    std::vector<Block> blocks;
    Block block;
    while (reader.Next(block))
        blocks.push_back(block);
    if (counts)
        *counts = reader.Counts();
    return blocks;
}

} // namespace

Q_DECLARE_METATYPE(Gcode::Motion)

class TestGcodeReader : public QObject {
    Q_OBJECT
private slots:
    void stateAfterTheLastLine_data();
    void stateAfterTheLastLine();
    void toolCommands_data();
    void toolCommands();
    void unreadableLinesAreSkipped_data();
    void unreadableLinesAreSkipped();
    void fastNumbersEqualTheLibrary();
    void linesAcrossChunksAndLineEnds();
    void overlongLines();
    void partsReadFromAGivenState();
};

void TestGcodeReader::stateAfterTheLastLine_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<Motion>("motion");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("feed");

    QTest::newRow("feed move") << QByteArray("G1 X10 Y20.5 F300") << Motion::Linear << 10.0 << 20.5 << 0.0 << 300.0;
    QTest::newRow("modal motion and axes") << QByteArray("G0 X1 Y2 Z3 F900\nX4") << Motion::Rapid << 4.0 << 2.0
                                           << 3.0 << 900.0;
    QTest::newRow("raster line") << QByteArray("G1 X10.3 Y179.5  Z0.001\n ") << Motion::Linear << 10.3 << 179.5
                                 << 0.001 << 0.0;
    QTest::newRow("printf exponent") << QByteArray("G0 X1 Y2.84217e-14") << Motion::Rapid << 1.0 << 2.84217e-14
                                     << 0.0 << 0.0;
    QTest::newRow("no spaces, lower case, sign") << QByteArray("g1x+5y-2.5f1200") << Motion::Linear << 5.0 << -2.5
                                                 << 0.0 << 1200.0;
    QTest::newRow("incremental") << QByteArray("G0 X10 Y10\nG91\nG1 X5 Y-2\nX1") << Motion::Linear << 16.0 << 8.0
                                 << 0.0 << 0.0;
    QTest::newRow("inches") << QByteArray("G20 G1 X1 Y2 F10") << Motion::Linear << 25.4 << 50.8 << 0.0 << 254.0;
    QTest::newRow("G92 offset") << QByteArray("G0 X10 Y10\nG92 X0 Y0\nG0 X5 Y5") << Motion::Rapid << 15.0
                                << 15.0 << 0.0 << 0.0;
    QTest::newRow("homing on the named axes") << QByteArray("G0 X10 Y10 Z5\nG28 X0 Y0  ;move X/Y to min endstops ")
                                              << Motion::Home << 0.0 << 0.0 << 5.0 << 0.0;
    QTest::newRow("homing everything") << QByteArray("G0 X10 Y10 Z5\nG28 ") << Motion::Home << 0.0 << 0.0 << 0.0
                                       << 0.0;
    QTest::newRow("comments and line numbers") << QByteArray("N10 G1 (move) X7 ; Y9\nN11 Y3*57")
                                               << Motion::Linear << 7.0 << 3.0 << 0.0 << 0.0;
    QTest::newRow("codes with zeros") << QByteArray("G00 X1 Y1\nG1.0 X2\nG01 Y3") << Motion::Linear << 2.0 << 3.0
                                      << 0.0 << 0.0;
    QTest::newRow("dwell does not move") << QByteArray("G0 X1 Y1\nG4 P0.5") << Motion::None << 1.0 << 1.0 << 0.0
                                         << 0.0;
}

void TestGcodeReader::stateAfterTheLastLine()
{
    QFETCH(QByteArray, gcode);
    QFETCH(Motion, motion);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, feed);
    ReadCounts counts;
    const std::vector<Block> blocks = ReadAll(gcode, &counts);
    QCOMPARE(counts.skipped, 0);
    QVERIFY(!blocks.empty());
    const Block &last = blocks.back();
    QCOMPARE(last.motion, motion);
    QCOMPARE(last.x, x);
    QCOMPARE(last.y, y);
    QCOMPARE(last.z, z);
    QCOMPARE(last.feed, feed);
    if (blocks.size() > 1) {
        const Block &before = blocks[blocks.size() - 2];
        QCOMPARE(last.fromX, before.x);
        QCOMPARE(last.fromY, before.y);
    }
}

void TestGcodeReader::toolCommands_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("command");
    QTest::addColumn<double>("s");
    QTest::addColumn<bool>("standalone");
    QTest::addColumn<uint>("mCodes");

    QTest::newRow("M106 with S") << QByteArray("M106 S121.569 ") << true << int(ToolCommand::M106) << 121.569
                                 << true << uint(kM106);
    QTest::newRow("M106 without S is full") << QByteArray("M106") << true << int(ToolCommand::M106) << 255.0 << true
                                            << uint(kM106);
    QTest::newRow("M107 keeps S") << QByteArray("M106 S40\nM107 ") << false << int(ToolCommand::None) << 40.0 << true
                                  << uint(kM107);
    QTest::newRow("grbl M4 S0") << QByteArray("G21\nG90\nM4 S0") << true << int(ToolCommand::M4) << 0.0 << true
                                << uint(kM4);
    QTest::newRow("S on a move") << QByteArray("M4 S0\nG1 X5 S300 F100") << true << int(ToolCommand::M4) << 300.0
                                 << false << 0u;
    QTest::newRow("spindle") << QByteArray("M3 S1000") << true << int(ToolCommand::M3) << 1000.0 << true << uint(kM3);
    QTest::newRow("M5") << QByteArray("M3 S1000\nM5") << false << int(ToolCommand::None) << 1000.0 << true
                        << uint(kM5);
    QTest::newRow("pause") << QByteArray("M106 S5\nM0 ") << true << int(ToolCommand::M106) << 5.0 << true
                           << uint(kM0);
    QTest::newRow("off then on, one line") << QByteArray("M5 M3 S10") << true << int(ToolCommand::M3) << 10.0
                                           << true << uint(kM3 | kM5);
    QTest::newRow("on then off, one line") << QByteArray("M3 S10 M5") << false << int(ToolCommand::None) << 10.0
                                           << true << uint(kM3 | kM5);
    QTest::newRow("other M with a move") << QByteArray("M8 G0 X1") << false << int(ToolCommand::None) << 0.0
                                         << false << uint(kMOther);
}

void TestGcodeReader::toolCommands()
{
    QFETCH(QByteArray, gcode);
    QFETCH(bool, on);
    QFETCH(int, command);
    QFETCH(double, s);
    QFETCH(bool, standalone);
    QFETCH(uint, mCodes);
    const std::vector<Block> blocks = ReadAll(gcode);
    QVERIFY(!blocks.empty());
    const Block &last = blocks.back();
    QCOMPARE(last.toolOn, on);
    QCOMPARE(int(last.toolCommand), command);
    QCOMPARE(last.s, s);
    QCOMPARE(last.standaloneM, standalone);
    QCOMPARE(uint(last.mCodes), mCodes);
}

void TestGcodeReader::unreadableLinesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("word without number") << QByteArray("G1 X");
    QTest::newRow("sign alone") << QByteArray("G1 X-");
    QTest::newRow("two signs") << QByteArray("G1 X+-5");
    QTest::newRow("two points") << QByteArray("G1 X1.2.3");
    QTest::newRow("overflowing exponent") << QByteArray("G1 X1e+400");
    QTest::newRow("beyond 1e7") << QByteArray("G1 X10000001");
    QTest::newRow("long digits beyond 1e7") << QByteArray("G1 X" + QByteArray(300, '9'));
    QTest::newRow("stray character") << QByteArray("G1 X5 #");
    QTest::newRow("control bytes") << QByteArray("\x01\x02");
    QTest::newRow("arc") << QByteArray("G2 X1 Y1 I1 J0");
    QTest::newRow("unicode") << QByteArray("G1 X５");
}

void TestGcodeReader::unreadableLinesAreSkipped()
{
    QFETCH(QByteArray, line);
    ReadCounts counts;
    const std::vector<Block> blocks = ReadAll("G0 X3 Y4\n\n" + line + "\nG1 Y6\n", &counts);
    QCOMPARE(counts.lines, 4);
    QCOMPARE(counts.skipped, 1);
    QCOMPARE(counts.firstSkipped, 3);
    // The skipped line changed nothing: the next move starts where the first ended.
    QCOMPARE(int(blocks.size()), 2);
    QCOMPARE(blocks[1].fromX, 3.0);
    QCOMPARE(blocks[1].x, 3.0);
    QCOMPARE(blocks[1].y, 6.0);
    QCOMPARE(blocks[1].motion, Motion::Linear);
}

void TestGcodeReader::fastNumbersEqualTheLibrary()
{
    // The reader's own decimal path against the library's exact conversion.
    std::mt19937 random(42);
    for (int k = 0; k < 20000; ++k) {
        const int decimals = int(random() % 7);
        const double value = double(std::int64_t(random() % 200000000) - 100000000) / 1000.0;
        char text[40];
        const int size = std::snprintf(text, sizeof text, "X%.*f", decimals, value);
        const QByteArray line = QByteArray("G0 ") + QByteArray(text, size);
        const std::vector<Block> blocks = ReadAll(line);
        double expected = 0;
        std::from_chars(text + 1, text + size, expected);
        if (std::abs(expected) > 1e7) {
            QVERIFY(blocks.empty());
            continue;
        }
        QCOMPARE(int(blocks.size()), 1);
        if (blocks[0].x != expected)
            QFAIL(qPrintable(QStringLiteral("%1 read as %2").arg(QString::fromLatin1(text)).arg(blocks[0].x, 0, 'g', 17)));
    }
}

void TestGcodeReader::linesAcrossChunksAndLineEnds()
{
    // More than two chunks of the reader's buffer, lines of every length, CR LF ends.
    QByteArray text;
    const int count = 200000;
    for (int k = 0; k < count; ++k)
        text += "G1 X" + QByteArray::number(k % 170) + "." + QByteArray::number(k % 10) + " Y"
            + QByteArray(k % 13, '0') + QByteArray::number(k % 200) + (k % 2 ? "\r\n" : "\n");
    QVERIFY(text.size() > 3 * (1 << 20));
    ReadCounts counts;
    const std::vector<Block> blocks = ReadAll(text, &counts);
    QCOMPARE(counts.lines, count);
    QCOMPARE(counts.skipped, 0);
    QCOMPARE(int(blocks.size()), count);
    for (int k = 0; k < count; ++k) {
        if (blocks[k].x != (k % 170) + (k % 10) / 10.0 || blocks[k].y != k % 200 || blocks[k].line != k + 1)
            QFAIL(qPrintable(QStringLiteral("line %1 read wrongly").arg(k + 1)));
    }
}

void TestGcodeReader::overlongLines()
{
    const QByteArray comment = "G1 X5 Y5 ;" + QByteArray(10 << 20, 'x') + "\n";
    const QByteArray words = "G1 X" + QByteArray(10 << 20, '1') + "\n";
    ReadCounts counts;
    const std::vector<Block> blocks = ReadAll("G0 X1\n" + comment + words + "G0 Y7", &counts, 1024);
    QCOMPARE(counts.lines, 4);
    QCOMPARE(counts.skipped, 1);
    QCOMPARE(counts.firstSkipped, 3);
    QCOMPARE(int(blocks.size()), 3);
    QCOMPARE(blocks[1].x, 5.0);
    QCOMPARE(blocks[2].x, 5.0);
    QCOMPARE(blocks[2].y, 7.0);
}

void TestGcodeReader::partsReadFromAGivenState()
{
    // The second half read from the state at the end of the first gives the
    // same blocks as one pass.
    const QByteArray first = "G21\nG91\nM4 S200\nG1 X5 Y5 F600\n";
    const QByteArray second = "G1 X1 Y-1\nM5\nG0 X2\n";
    const std::vector<Block> whole = ReadAll(first + second);

    QBuffer buffer;
    buffer.setData(first + second + "G1 X100\n");
    buffer.open(QIODevice::ReadOnly);
    GcodeReader head(&buffer);
    head.SetByteLimit(first.size());
    Block block;
    while (head.Next(block)) {
    }
    QCOMPARE(head.Counts().lines, 4);
    GcodeReader tail(&buffer);
    tail.SetState(head.State());
    tail.SetByteLimit(second.size());
    std::vector<Block> rest;
    while (tail.Next(block))
        rest.push_back(block);
    QCOMPARE(int(rest.size()), 3);
    for (int k = 0; k < 3; ++k) {
        const Block &a = whole[std::size_t(k) + 4], &b = rest[std::size_t(k)];
        QCOMPARE(b.x, a.x);
        QCOMPARE(b.y, a.y);
        QCOMPARE(b.toolOn, a.toolOn);
        QCOMPARE(b.s, a.s);
        QCOMPARE(b.motion, a.motion);
    }
    QCOMPARE(tail.State().position[0], 8.0);
}

QTEST_APPLESS_MAIN(TestGcodeReader)
#include "test_gcodereader.moc"
