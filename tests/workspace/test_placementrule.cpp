// The placement rule shared by the workspace, the size boxes and the command
// line: placed sizes, the side that follows a typed size, the in-area test on
// whole millimetres and the export origin that keeps the frame in the area.
#include "workspace/placement.h"

#include <QtTest>

#include <optional>

class PlacementRuleTest : public QObject {
    Q_OBJECT

private slots:
    void placedSizes_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QSizeF>("placed");
        const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg' ";
        const QByteArray body = "><rect width='10' height='10'/></svg>";
        QTest::newRow("stated in mm") << open + "width=\"50mm\" height=\"30mm\" viewBox='0 0 5 3'" + body << QSizeF(50, 30);
        QTest::newRow("only a width in mm") << open + "width=\"50mm\" viewBox='0 0 100 40'" + body << QSizeF(50, 20);
        QTest::newRow("fitted into 170 x 170") << open + "viewBox='0 0 300 200'" + body << QSizeF(170, 170.0 * 2 / 3);
        QTest::newRow("tall, fitted") << open + "width='20' height='80'" + body << QSizeF(42.5, 170);
        // Without a page, or with a view box alone, the exact proportions, not
        // those of the size rounded to whole pixels.
        QTest::newRow("no page, small triangle") << open + "><path d='M0 0 L2.4 0 L1 1.3 Z'/></svg>"
                                                 << QSizeF(170, 170 * 1.3 / 2.4);
        QTest::newRow("view box alone, fractional") << open + "viewBox='0 0 12.5 7.7'" + body
                                                    << QSizeF(170, 170 * 7.7 / 12.5);
        QTest::newRow("not a drawing") << QByteArray("<svg") << QSizeF();
    }

    void placedSizes()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QSizeF, placed);
        const QSizeF got = Placement::DrawingPlacedSize(svg);
        QVERIFY2(qAbs(got.width() - placed.width()) < 1e-9 && qAbs(got.height() - placed.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
        QCOMPARE(Placement::PicturePlacedSize(QSize(50, 20)), QSizeF(170, 68));
        QCOMPARE(Placement::PicturePlacedSize(QSize(100, 400)), QSizeF(50, 200));
        QVERIFY(Placement::PicturePlacedSize(QSize()).isEmpty());
    }

    void shownSizes_data()
    {
        QTest::addColumn<QSizeF>("placed");
        QTest::addColumn<double>("width");   // < 0: not typed
        QTest::addColumn<double>("height");  // < 0: not typed
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("placed, six digits") << QSizeF(170, 170.0 * 2 / 3) << -1.0 << -1.0 << QSizeF(170, 113.333);
        // The following side is computed from the value the box showed.
        QTest::newRow("typed width") << QSizeF(170, 170.0 * 2 / 3) << 100.0 << -1.0 << QSizeF(100, 66.6665);
        QTest::newRow("typed height") << QSizeF(170, 68) << -1.0 << 34.0 << QSizeF(85, 34);
        QTest::newRow("typed width wins") << QSizeF(170, 68) << 50.0 << 34.0 << QSizeF(50, 20);
        QTest::newRow("typed width, rounded") << QSizeF(170, 68) << 123.4567 << -1.0 << QSizeF(123.457, 49.3827);
    }

    void shownSizes()
    {
        QFETCH(QSizeF, placed);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSizeF, shown);
        const std::optional<double> w = width < 0 ? std::nullopt : std::optional<double>(width);
        const std::optional<double> h = height < 0 ? std::nullopt : std::optional<double>(height);
        QCOMPARE(Placement::ShownSize(placed, w, h), shown);
    }

    void exportOrigin_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("fits") << QPointF(10.5, 20.25) << QSizeF(100, 50.5) << true << QPointF(10.5, 20.25);
        QTest::newRow("whole area") << QPointF(0, 0) << QSizeF(170, 200) << true << QPointF(0, 0);
        // Whole millimetres accept these; the job starts just inside.
        QTest::newRow("0.5 mm left, 0.9 mm up") << QPointF(-0.5, -0.9) << QSizeF(50, 50) << true << QPointF(0, 0);
        QTest::newRow("0.6 mm past the right") << QPointF(20.6, 0) << QSizeF(150, 40) << true << QPointF(20, 0);
        QTest::newRow("past the bottom") << QPointF(0, 100.7) << QSizeF(30, 99.9) << true << QPointF(0, 100.7);
        QTest::newRow("1 mm left") << QPointF(-1, 0) << QSizeF(50, 50) << false << QPointF(0, 0);
        QTest::newRow("too wide") << QPointF(0, 0) << QSizeF(171, 50) << false << QPointF(0, 0);
    }

    void exportOrigin()
    {
        QFETCH(QPointF, pos);
        QFETCH(QSizeF, size);
        QFETCH(bool, inside);
        QFETCH(QPointF, origin);
        QCOMPARE(Placement::InsideWorkArea(pos, size), inside);
        if (!inside)
            return;
        const QPointF got = Placement::ExportOrigin(pos, size);
        QCOMPARE(got, origin);
        // The frame, whole millimetres of the size, lies inside the area.
        QVERIFY(got.x() >= 0 && got.x() + int(size.width()) <= 170);
        QVERIFY(got.y() >= 0 && got.y() + int(size.height()) <= 200);
    }
};

QTEST_MAIN(PlacementRuleTest)
#include "test_placementrule.moc"
