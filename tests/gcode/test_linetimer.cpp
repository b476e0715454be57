// G-code text read into the motion model: each line as the firmware carries it
// out (modes, units, feeds, laser and spindle stops, arcs, refused lines), and
// text in pieces of any size read as the whole. What the reader accepts and
// refuses is test_linereader's.
#include "gcode/linetimer.h"

#include <QtTest>

#include <cmath>

using Gcode::JobClock;
using Gcode::LineTimer;

namespace {

double RestToRest(double length, double speed, double a = 500.0)
{
    if (speed * speed / a >= length)
        return 2.0 * std::sqrt(length / a);
    return 2.0 * speed / a + (length - speed * speed / a) / speed;
}

struct Timed {
    double seconds;
    long long lines;
    long long refused;
};

Timed TimeText(const QByteArray &text, int piece = 0, const Gcode::MotionLimits &limits = {})
{
    JobClock clock(limits);
    LineTimer timer(clock);
    if (piece <= 0) {
        timer.Read(text.constData(), std::size_t(text.size()));
    } else {
        for (int at = 0; at < text.size(); at += piece)
            timer.Read(text.constData() + at, std::size_t(std::min(piece, int(text.size()) - at)));
    }
    timer.Finish();
    return {clock.Seconds(), timer.Lines(), timer.RefusedLines()};
}

// The length of the chords of an arc of radius r over `angle`: as few equal
// chords as keep each within 0.01 mm of the arc.
double ArcChords(double r, double angle)
{
    const double chordAngle = 2.0 * std::acos(1.0 - 0.01 / r);
    const double n = std::ceil(angle / chordAngle);
    return n * 2.0 * r * std::sin(angle / (2.0 * n));
}

} // namespace

class LineTimerTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void arcs_data();
    void arcs();
    void piecesReadAsTheWhole();
};

void LineTimerTest::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("refused");

    const double full = RestToRest(100, 50);  // 100 mm at F3000
    const double half = RestToRest(50, 50);
    QTest::newRow("one move") << QByteArray("G1 X100 F3000\n") << full << 1 << 0;
    QTest::newRow("modal motion, incremental") << QByteArray("G91\nG1 X50 F3000\nX50\n") << full << 3 << 0;
    QTest::newRow("inches") << QByteArray("G20\nG1 X1 F100\n") << RestToRest(25.4, 2540.0 / 60) << 2 << 0;
    QTest::newRow("comments, spaces, lower case, CR LF")
        << QByteArray("(start)\r\ng1 x 100 (to the end) f3000 ; burn\r\n%\r\n") << full << 3 << 0;
    QTest::newRow("G0 at the maximum rate whatever F says")
        << QByteArray("G0 X100 F300\n") << RestToRest(100, 100) << 1 << 0;
    QTest::newRow("F on a G0 line is the modal feed")
        << QByteArray("G0 F3000\nG1 X100\n") << full << 2 << 0;
    QTest::newRow("M107 stops") << QByteArray("M106 S255\nG1 X50 F3000\nM107\nG1 X100\n") << 2 * half << 4 << 0;
    QTest::newRow("M106 at the same power goes on")
        << QByteArray("M106 S255\nG1 X50 F3000\nM106 S255\nG1 X100\n") << full << 4 << 0;
    QTest::newRow("M106 without S is full power")
        << QByteArray("M106\nG1 X50 F3000\nM106 S255\nG1 X100\n") << full << 4 << 0;
    QTest::newRow("M4 with S on G1 goes on")
        << QByteArray("M4 S0\nG1 X50 S200 F3000\nG1 X100 S300\n") << full << 3 << 0;
    QTest::newRow("S on G0 stops")
        << QByteArray("M4 S0\nG1 X50 S200 F3000\nG0 X100 S0\n") << half + RestToRest(50, 100) << 3 << 0;
    QTest::newRow("S on G1 stops without laser mode")
        << QByteArray("$32=0\nM3 S100\nG1 X50 F3000\nG1 X100 S300\n") << 2 * half << 4 << 0;
    QTest::newRow("M3 in laser mode stops from G1 to G0")
        << QByteArray("M3 S100\nG1 X50 F3000\nG0 X100\n") << half + RestToRest(50, 100) << 3 << 0;
    QTest::newRow("dwell in seconds") << QByteArray("G1 X50 F3000\nG4 P1.5\nG1 X100\n") << 2 * half + 1.5 << 3 << 0;
    QTest::newRow("M0 stops") << QByteArray("G1 X50 F3000\nM0\nG1 X100\n") << 2 * half << 3 << 0;
    // On to X150 at the rapid rate (entering at 50 mm/s, 0.1 s up to 100 mm/s,
    // 0.325 s at it, 0.2 s down for the reversal), then 150 mm home: 2.05 +
    // 0.625 + 1.7 s.
    QTest::newRow("G28 through its point to the origin")
        << QByteArray("G1 X100 F3000\nG28 X150\n") << 4.375 << 2 << 0;
    QTest::newRow("G92 moves nothing") << QByteArray("G92 X100\nG1 X200 F3000\n") << full << 2 << 0;
    QTest::newRow("$H: at the origin after homing")
        << QByteArray("G1 X50 F3000\n$H\nG1 X100\n") << half + full << 3 << 0;
    QTest::newRow("radius too small for the chord")
        << QByteArray("G2 X10 Y0 R4 F3000\nG1 X100 F3000\n") << full << 2 << 1;
    QTest::newRow("G28 homes the named axes only")
        << QByteArray("G0 Z10\nG28 X0\nG0 Z0\n") << 2 * RestToRest(10, 100) << 3 << 0;
    QTest::newRow("a word without a number is refused")
        << QByteArray("G1 X#5 F3000\nG1 X\nG1 X100 F3000\n") << full << 3 << 2;
    QTest::newRow("not a number is refused")
        << QByteArray("G1 Xnan F3000\nG1 Xinf\nG1 X1E2 F3000\nG1 X100 F3000\n") << full << 4 << 3;
    QTest::newRow("a feed move without a feed is refused")
        << QByteArray("G1 X50\nG1 X100 F3000\n") << full << 2 << 1;
    QTest::newRow("other codes change nothing")
        << QByteArray("N10 G17 G21 G54 T1 M8\nG1 X100 F3000 *57\nG10 L20 P1 X5\n") << full << 3 << 0;
    QTest::newRow("last line without a line end") << QByteArray("G1 X100 F3000") << full << 1 << 0;
    QTest::newRow("a line too long to keep is refused")
        << ("G1 X50 F3000 (" + QByteArray(200000, 'x') + ")\nG1 X100 F3000\n" + QByteArray(70000, ' '))
        << full << 3 << 2;
    QTest::newRow("nothing") << QByteArray("") << 0.0 << 0 << 0;
}

void LineTimerTest::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(double, seconds);
    QFETCH(int, lines);
    QFETCH(int, refused);
    const Timed timed = TimeText(text);
    QVERIFY2(std::fabs(timed.seconds - seconds) <= 1e-6 * std::max(seconds, 1e-3),
             qPrintable(QStringLiteral("%1 s, expected %2 s").arg(timed.seconds, 0, 'g', 9).arg(seconds, 0, 'g', 9)));
    QCOMPARE(timed.lines, (long long)lines);
    QCOMPARE(timed.refused, (long long)refused);
    // The same in small pieces.
    const Timed pieces = TimeText(text, 7);
    QCOMPARE(pieces.seconds, timed.seconds);
    QCOMPARE(pieces.lines, timed.lines);
    QCOMPARE(pieces.refused, timed.refused);
}

void LineTimerTest::arcs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("length");
    const double half = ArcChords(5, M_PI);
    QTest::newRow("clockwise by centre") << QByteArray("G2 X10 Y0 I5 J0 F3000\n") << half;
    QTest::newRow("counter-clockwise by centre") << QByteArray("G3 X10 Y0 I5 F3000\n") << half;
    QTest::newRow("by radius") << QByteArray("G3 X10 Y0 R5 F3000\n") << half;
    QTest::newRow("full circle") << QByteArray("G2 X0 Y0 I5 F3000\n") << ArcChords(5, 2 * M_PI);
    QTest::newRow("three quarters by a negative radius")
        << QByteArray("G0 X5 Y0\nG92 X0 Y0\nG2 X-5 Y5 R-5 F3000\n") << ArcChords(5, 1.5 * M_PI);
}

// Without ramps (an acceleration no machine has) the time is the chords'
// length over the feed, whatever their directions.
void LineTimerTest::arcs()
{
    QFETCH(QByteArray, text);
    QFETCH(double, length);
    const Gcode::MotionLimits instant = Gcode::MotionLimits::Uniform(6000, 1e9, 0.01);
    const double rapid = text.startsWith("G0") ? TimeText("G0 X5 Y0\n", 0, instant).seconds : 0.0;
    const Timed timed = TimeText(text, 0, instant);
    QVERIFY2(std::fabs(timed.seconds - rapid - length / 50) <= 1e-5 * length / 50,
             qPrintable(QStringLiteral("%1 s, expected %2 s").arg(timed.seconds - rapid, 0, 'g', 9)
                            .arg(length / 50, 0, 'g', 9)));
    QCOMPARE(timed.refused, 0LL);
}

void LineTimerTest::piecesReadAsTheWhole()
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("M106 S%1\nG1 X%2 Y%3 F%4\nM107\nG0 X%3 Y%2\n")
                    .arg(i % 7 * 30).arg(i * 0.37).arg(i % 13).arg(1000 + i % 5 * 500)
                    .toLatin1();
    const Timed whole = TimeText(text);
    for (const int piece : {1, 2, 7, 64, 4096}) {
        const Timed pieces = TimeText(text, piece);
        QCOMPARE(pieces.seconds, whole.seconds);
        QCOMPARE(pieces.lines, whole.lines);
    }
    QCOMPARE(whole.lines, 1200LL);
    QVERIFY(whole.seconds > 10);
}

QTEST_GUILESS_MAIN(LineTimerTest)
#include "test_linetimer.moc"
