// The deterministic nearest-neighbour path order: it keeps the document's first
// and last paths, visits every path once, gives the same order every time, and
// travels no further than the random improvement it replaces as the default.

#include "vector/nearestorder.h"
#include "vector/pathorder.h"
#include "vector/segmenttable.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// A table of `count` paths: closed squares and open strokes scattered over a
// 200 x 200 field (open ones end away from their start), or all at one point.
SegmentTable MakeTable(int count, bool openPaths, unsigned seed, bool coincident = false)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> field(0.0f, 200.0f);
    SegmentTable table;
    for (int i = 0; i < count; ++i) {
        const float x = coincident ? 5.0f : field(random), y = coincident ? 5.0f : field(random);
        const bool closed = !openPaths || i % 2 == 0;
        const float ex = closed ? x : x + 3.0f, ey = closed ? y : y + 1.0f;
        table.starts.push_back({x, y});
        table.firstRecord.push_back(std::int32_t(table.records.size()));
        table.records.push_back({x, y, x, y, ex, ey, ex, ey, std::int32_t(i), std::uint8_t(closed)});
        table.order.push_back(i);
    }
    return table;
}

double RandomOrderTravel(const SegmentTable &base, std::int64_t seed)
{
    SegmentTable table = base;
    ParkMillerRandom random;
    random.Seed(seed);
    for (int pass = 0; pass < 30; ++pass)
        ImproveOrder(table.order.data(), int(table.order.size()), table.starts.data(), random);
    return TravelLength(table.order, table.starts, PathEnds(table));
}

}  // namespace

class TestNearestOrder : public QObject {
    Q_OBJECT
private slots:
    void visitsEveryPathOnceWithEndsKept_data();
    void visitsEveryPathOnceWithEndsKept();
    void sameOrderEveryTime();
    void travelsNoFurtherThanRandomImprovement_data();
    void travelsNoFurtherThanRandomImprovement();
    void travelIsMeasuredFromPathEnds();
};

void TestNearestOrder::visitsEveryPathOnceWithEndsKept_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("openPaths");
    QTest::addColumn<bool>("coincident");
    QTest::newRow("three paths") << 3 << false << false;
    QTest::newRow("four paths") << 4 << true << false;
    QTest::newRow("closed scatter") << 500 << false << false;
    QTest::newRow("mixed scatter") << 500 << true << false;
    QTest::newRow("all at one point") << 50 << true << true;
}

void TestNearestOrder::visitsEveryPathOnceWithEndsKept()
{
    QFETCH(int, count);
    QFETCH(bool, openPaths);
    QFETCH(bool, coincident);
    SegmentTable table = MakeTable(count, openPaths, 7, coincident);
    NearestNeighbourOrder(table);
    QCOMPARE(int(table.order.size()), count);
    QCOMPARE(table.order.front(), 0);
    QCOMPARE(table.order.back(), count - 1);
    std::vector<std::int32_t> sorted = table.order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        QCOMPARE(sorted[std::size_t(i)], i);
    if (coincident) {
        // Nothing to gain: the document order stays as it is.
        for (int i = 0; i < count; ++i)
            QCOMPARE(table.order[std::size_t(i)], i);
    }
}

void TestNearestOrder::sameOrderEveryTime()
{
    SegmentTable first = MakeTable(3000, true, 11), second = MakeTable(3000, true, 11);
    NearestNeighbourOrder(first);
    NearestNeighbourOrder(second);
    QVERIFY(first.order == second.order);
}

void TestNearestOrder::travelsNoFurtherThanRandomImprovement_data()
{
    QTest::addColumn<bool>("openPaths");
    QTest::newRow("closed paths") << false;
    QTest::newRow("open and closed paths") << true;
}

void TestNearestOrder::travelsNoFurtherThanRandomImprovement()
{
    QFETCH(bool, openPaths);
    const SegmentTable base = MakeTable(800, openPaths, 3);
    const double documentOrder = TravelLength(base.order, base.starts, PathEnds(base));
    const double randomMean = (RandomOrderTravel(base, 1) + RandomOrderTravel(base, 2) + RandomOrderTravel(base, 3)) / 3;
    SegmentTable table = base;
    NearestNeighbourOrder(table);
    const double nearest = TravelLength(table.order, table.starts, PathEnds(table));
    QVERIFY2(nearest <= randomMean, qPrintable(QStringLiteral("nearest %1, random %2").arg(nearest).arg(randomMean)));
    QVERIFY(nearest < 0.2 * documentOrder);
}

void TestNearestOrder::travelIsMeasuredFromPathEnds()
{
    // An open stroke from (0, 0) to (10, 0): the next path starting at (10, 0)
    // is reached without travel, one starting at (0, 0) after 10 units.
    SegmentTable table;
    table.starts = {{0, 0}, {10, 0}, {0, 0}};
    table.firstRecord = {0, 1, 2};
    table.records = {{0, 0, 3, 0, 7, 0, 10, 0, 0, 0}, {10, 0, 10, 0, 10, 0, 10, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1}};
    const std::vector<PathStart> ends = PathEnds(table);
    QCOMPARE(ends[0].x, 10.0f);
    QCOMPARE(TravelLength({0, 1, 2}, table.starts, ends), 10.0);
    QCOMPARE(TravelLength({0, 2, 1}, table.starts, ends), 20.0);
}

QTEST_GUILESS_MAIN(TestNearestOrder)
#include "test_nearestorder.moc"
