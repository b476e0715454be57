// The motion model against cases worked out by hand: constant acceleration a,
// cruise speed v, a move of length L from rest to rest takes 2v/a + (L - v^2/a)/v
// when it reaches v and 2*sqrt(L/a) when it does not. Corners pass at the
// junction speed v_j^2 = a_j * delta * s / (1 - s), s = sin(theta/2). The
// firmware's stops (laser and spindle changes, pauses, dwells) split a job into
// moves from rest to rest.
#include "gcode/jobclock.h"

#include <QtTest>

#include <cmath>

using Gcode::JobClock;
using Gcode::MotionLimits;
using Gcode::Point3;
using Gcode::SpindleState;

namespace {

enum class Op { Feed, Rapid, Linear, LaserOn, LaserOff, Dynamic, Clockwise, SpeedOnMove, Speed, Pause, Dwell,
                NoLaserMode, Home };

struct Step {
    Op op;
    double x = 0, y = 0, z = 0;  // target, or the value in x
};

using Steps = QVector<Step>;

Step Do(Op op, double x = 0, double y = 0, double z = 0) { return {op, x, y, z}; }

void Run(JobClock &clock, const Steps &steps)
{
    for (const Step &s : steps) {
        switch (s.op) {
        case Op::Feed: clock.Feed(s.x); break;
        case Op::Rapid: clock.Rapid({s.x, s.y, s.z}); break;
        case Op::Linear: clock.Linear({s.x, s.y, s.z}); break;
        case Op::LaserOn: clock.LaserOn(s.x); break;
        case Op::LaserOff: clock.LaserOff(); break;
        case Op::Dynamic: clock.Spindle(SpindleState::Dynamic); break;
        case Op::Clockwise: clock.Spindle(SpindleState::Clockwise); break;
        case Op::SpeedOnMove: clock.SpindleSpeed(s.x, true); break;
        case Op::Speed: clock.SpindleSpeed(s.x, false); break;
        case Op::Pause: clock.ProgramStop(); break;
        case Op::Dwell: clock.Dwell(s.x); break;
        case Op::NoLaserMode: clock.SetLaserMode(false); break;
        case Op::Home: clock.ReturnHome(); break;
        }
    }
}

// Rest to rest along one axis.
double RestToRest(double length, double speed, double a)
{
    if (speed * speed / a >= length)
        return 2.0 * std::sqrt(length / a);
    return 2.0 * speed / a + (length - speed * speed / a) / speed;
}

Steps CollinearRow(int segments, double segmentLength, double feed)
{
    Steps steps{Do(Op::Feed, feed)};
    for (int i = 1; i <= segments; ++i)
        steps << Do(Op::Linear, i * segmentLength);
    return steps;
}

bool Near(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(MotionLimits)

class MotionPlannerTest : public QObject {
    Q_OBJECT

private slots:
    void handComputed_data();
    void handComputed();
    void shortSegmentsRunAtTheSpeedTheBufferCanStopFrom();
    void totalIsReadWithoutChangingThePlan();
    void movesItCannotRunAreLeftOut();
};

void MotionPlannerTest::handComputed_data()
{
    QTest::addColumn<MotionLimits>("limits");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<double>("seconds");

    const MotionLimits grbl;  // 6000 mm/min, 500 mm/s^2, 0.01 mm
    const double a = 500.0;
    const double v = 50.0;  // F3000

    QTest::newRow("single move reaching the feed")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 100)} << RestToRest(100, v, a);
    QTest::newRow("single move short of the feed")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 2)} << 2.0 * std::sqrt(2.0 / a);

    // +X then +Y: the bisector runs at 45 degrees, so a_j = 500 * sqrt(2);
    // s = sin(45 degrees).
    const double s = std::sqrt(0.5);
    const double vj2 = a * std::sqrt(2.0) * 0.01 * s / (1.0 - s);
    const double vj = std::sqrt(vj2);
    const double cornerLeg = v / a + (v - vj) / a + (50.0 - (2 * v * v - vj2) / (2 * a)) / v;
    QTest::newRow("90 degree corner at the junction limit")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 50), Do(Op::Linear, 50, 50)} << 2.0 * cornerLeg;
    QTest::newRow("reversal stops")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 50), Do(Op::Linear, 0)} << 2.0 * RestToRest(50, v, a);
    QTest::newRow("200 collinear 0.5 mm segments run as one move")
        << grbl << CollinearRow(200, 0.5, 3000) << RestToRest(100, v, a);

    QTest::newRow("rapid at the maximum rate")
        << grbl << Steps{Do(Op::Feed, 300), Do(Op::Rapid, 100)} << RestToRest(100, 100, a);
    QTest::newRow("feed above the maximum rate")
        << grbl << Steps{Do(Op::Feed, 11880), Do(Op::Linear, 100)} << RestToRest(100, 100, a);

    // (30, 40) has the direction (0.6, 0.8): rate min(100 / 0.6, 50 / 0.8) =
    // 62.5 mm/s, acceleration min(500 / 0.6, 250 / 0.8) = 312.5 mm/s^2.
    MotionLimits slowY = grbl;
    slowY.maxRate = {6000, 3000, 6000};
    slowY.acceleration = {500, 250, 500};
    QTest::newRow("per-axis limits on a diagonal")
        << slowY << Steps{Do(Op::Rapid, 30, 40)} << RestToRest(50, 62.5, 312.5);
    QTest::newRow("per-axis limits on the fast axis alone")
        << slowY << Steps{Do(Op::Rapid, 50)} << RestToRest(50, 100, 500);
    // grbl's defaults for Z, 500 mm/min and 10 mm/s^2, beside X/Y's 6000 and 500.
    const MotionLimits slowZ = MotionLimits::Uniform(6000, 500, 0.01).WithZ(500, 10);
    QTest::newRow("Z with limits of its own") << slowZ << Steps{Do(Op::Feed, 6000), Do(Op::Linear, 0, 0, -10)}
                                              << RestToRest(10, 500.0 / 60.0, 10);
    QTest::newRow("X beside a slow Z") << slowZ << Steps{Do(Op::Rapid, 50)} << RestToRest(50, 100, 500);
    QTest::newRow("Z limits that are not positive leave Z")
        << MotionLimits::Uniform(6000, 500, 0.01).WithZ(0, -1) << Steps{Do(Op::Rapid, 0, 0, 50)}
        << RestToRest(50, 100, 500);

    const double half = RestToRest(50, v, a);
    const Steps laserRow{Do(Op::Feed, 3000), Do(Op::LaserOn, 255), Do(Op::Linear, 50)};
    QTest::newRow("standalone M107 stops")
        << grbl << (Steps(laserRow) << Do(Op::LaserOff) << Do(Op::Linear, 100)) << 2.0 * half;
    QTest::newRow("M106 at the same power does not stop")
        << grbl << (Steps(laserRow) << Do(Op::LaserOn, 255) << Do(Op::Linear, 100)) << RestToRest(100, v, a);
    QTest::newRow("M106 at another power stops")
        << grbl << (Steps(laserRow) << Do(Op::LaserOn, 100) << Do(Op::Linear, 100)) << 2.0 * half;
    QTest::newRow("dynamic M4 with S on G1 does not stop")
        << grbl
        << Steps{Do(Op::Feed, 3000), Do(Op::Dynamic), Do(Op::SpeedOnMove, 100), Do(Op::Linear, 50),
                 Do(Op::SpeedOnMove, 200), Do(Op::Linear, 100)}
        << RestToRest(100, v, a);
    QTest::newRow("S on a line without motion stops")
        << grbl
        << Steps{Do(Op::Feed, 3000), Do(Op::Dynamic), Do(Op::Linear, 50), Do(Op::Speed, 200), Do(Op::Linear, 100)}
        << 2.0 * half;
    QTest::newRow("S on G1 stops without laser mode")
        << grbl
        << Steps{Do(Op::NoLaserMode), Do(Op::Feed, 3000), Do(Op::Clockwise), Do(Op::Linear, 50),
                 Do(Op::SpeedOnMove, 200), Do(Op::Linear, 100)}
        << 2.0 * half;
    QTest::newRow("S with the laser off does not stop")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 50), Do(Op::Speed, 200), Do(Op::Linear, 100)}
        << RestToRest(100, v, a);
    QTest::newRow("M0 stops, the wait is not counted")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 50), Do(Op::Pause), Do(Op::Linear, 100)} << 2.0 * half;
    QTest::newRow("dwell stops and waits")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 50), Do(Op::Dwell, 0.5), Do(Op::Linear, 100)}
        << 2.0 * half + 0.5;
    QTest::newRow("return home runs as a rapid")
        << grbl << Steps{Do(Op::Feed, 3000), Do(Op::Linear, 100), Do(Op::Home)}
        << RestToRest(100, v, a) + RestToRest(100, 100, a);
    QTest::newRow("a feed below the minimum runs at it")
        << grbl << Steps{Do(Op::Feed, 0.5), Do(Op::Linear, 1)} << RestToRest(1, 1.0 / 60.0, a);
    QTest::newRow("G1 without a feed is refused, the machine stays")
        << grbl << Steps{Do(Op::Linear, 50), Do(Op::Feed, 3000), Do(Op::Linear, 100)} << RestToRest(100, v, a);
}

void MotionPlannerTest::handComputed()
{
    QFETCH(MotionLimits, limits);
    QFETCH(Steps, steps);
    QFETCH(double, seconds);
    JobClock clock(limits);
    Run(clock, steps);
    const double total = clock.Seconds();
    QVERIFY2(Near(total, seconds, 1e-6), qPrintable(QStringLiteral("%1 s, expected %2 s").arg(total, 0, 'g', 9)
                                                        .arg(seconds, 0, 'g', 9)));
}

// Fifteen blocks of 0.1 mm are held: the block that runs must be able to stop
// within the fourteen behind it, so a long row enters and leaves each block at
// v_s^2 = 2 a * 1.4 mm (37.4 mm/s, below the 50 mm/s asked) and speeds up to
// sqrt(v_s^2 + a L) in its middle. Each further 1000 blocks add 1000 such
// triangles.
void MotionPlannerTest::shortSegmentsRunAtTheSpeedTheBufferCanStopFrom()
{
    JobClock shorter, longer;
    Run(shorter, CollinearRow(1000, 0.1, 3000));
    Run(longer, CollinearRow(2000, 0.1, 3000));
    const double steadySqr = 2.0 * 500.0 * 14 * 0.1;
    const double triangle = 2.0 * (std::sqrt(steadySqr + 500.0 * 0.1) - std::sqrt(steadySqr)) / 500.0;
    const double added = longer.Seconds() - shorter.Seconds();
    QVERIFY2(Near(added, 1000 * triangle, 1e-6), qPrintable(QString::number(added, 'g', 9)));

    // A deeper buffer reaches the feed.
    MotionLimits deep;
    deep.bufferBlocks = 64;
    JobClock deeper(deep);
    Run(deeper, CollinearRow(1000, 0.1, 3000));
    QVERIFY(Near(deeper.Seconds(), RestToRest(100, 50, 500), 1e-6));
}

void MotionPlannerTest::totalIsReadWithoutChangingThePlan()
{
    JobClock read, notRead;
    const Steps first = CollinearRow(40, 1.0, 3000);
    Run(read, first);
    Run(notRead, first);
    const double soFar = read.Seconds();
    QCOMPARE(read.Seconds(), soFar);
    QVERIFY(Near(soFar, RestToRest(40, 50, 500), 1e-6));
    for (int i = 41; i <= 100; ++i) {
        read.Linear({double(i), 0, 0});
        notRead.Linear({double(i), 0, 0});
        if (i % 7 == 0)
            read.Seconds();
    }
    QCOMPARE(read.Seconds(), notRead.Seconds());
    QVERIFY(Near(read.Seconds(), RestToRest(100, 50, 500), 1e-6));
}

void MotionPlannerTest::movesItCannotRunAreLeftOut()
{
    JobClock clock;
    clock.Feed(3000);
    clock.Linear({std::nan(""), 0, 0});
    clock.Linear({std::numeric_limits<double>::infinity(), 0, 0});
    clock.Linear({0, 0, 0});          // where it stands
    clock.Linear({0.0000001, 0, 0});  // below a step
    QCOMPARE(clock.Seconds(), 0.0);
    QCOMPARE(clock.Planner().BlockCount(), 0LL);
    clock.Linear({100, 0, 0});
    QVERIFY(Near(clock.Seconds(), RestToRest(100, 50, 500), 1e-6));

    MotionLimits broken;
    broken.maxRate = {0, -1, std::nan("")};
    broken.acceleration = {0, 0, 0};
    broken.bufferBlocks = 0;
    JobClock repaired(broken);
    repaired.Rapid({100, 0, 0});
    QVERIFY(Near(repaired.Seconds(), RestToRest(100, 100, 500), 1e-6));
}

QTEST_GUILESS_MAIN(MotionPlannerTest)
#include "test_motionplanner.moc"
