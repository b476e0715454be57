// What the contour file burns against the drawing, in both dialects: curves
// within the tolerance in millimetres whatever size the drawing declares,
// pieces cut at every page edge burnt, a closed curve whose control points
// stick out kept closed, edges a rounding error outside the page kept, and
// frames of any height in their exact proportions.

#include "burntpaths.h"
#include "vector/contourconversion.h"
#include "vectortestfiles.h"
#include "workingfolder.h"

#include <QtTest>

#include <cmath>

using namespace VectorCore;
using vectortest::BurntFile;
using vectortest::ReadBurns;
using vectortest::ReadLines;
using vectortest::SvgDocument;

namespace {

// The output's resolution: a written coordinate lies this close to the
// computed one (half the last decimal, on both axes).
double Rounding(Gcode::Dialect dialect) { return (dialect == Gcode::Dialect::Grbl ? 0.0005 : 0.05) * std::sqrt(2.0); }

VectorParams Job(Gcode::Dialect dialect, double width = 100, double height = 100)
{
    VectorParams params;
    params.width = width;
    params.height = height;
    params.SetLaserPower(200);
    params.dialect.dialect = dialect;
    params.diagnostics = nullptr;
    return params;
}

BurntFile Burn(const QByteArray &document, const VectorParams &params)
{
    if (!vectortest::WriteFile(QStringLiteral("in.svg"), document))
        return {};
    if (ConvertSvgFile("in.svg", "out.gcode", params).status != 0)
        return {};
    return ReadBurns(ReadLines(QStringLiteral("out.gcode")));
}

void AddDialectRows(const char *name, const std::function<void(QTestData &)> &columns)
{
    for (const Gcode::Dialect dialect : {Gcode::Dialect::Specified, Gcode::Dialect::Grbl}) {
        const QByteArray row = QByteArray(name) + (dialect == Gcode::Dialect::Grbl ? ", grbl" : ", house format");
        QTestData &data = QTest::newRow(row.constData()) << int(dialect);
        columns(data);
    }
}

}  // namespace

class ContourAccuracyTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void circleWithinTheTolerance_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<double>("side");  // the page's side in the drawing's units
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<double>("tolerance");
        const auto rows = [](const char *name, double side, const QByteArray &root, double tolerance) {
            AddDialectRows(name, [&](QTestData &data) { data << side << root << tolerance; });
        };
        rows("declared 10 px", 10, "width='10' height='10'", 0.01);
        rows("declared in mm, 1:1", 100, "width='100mm' height='100mm' viewBox='0 0 100 100'", 0.01);
        rows("view box of 1000", 1000, "viewBox='0 0 1000 1000'", 0.01);
        rows("declared in inches", 4, "width='4in' height='4in' viewBox='0 0 4 4'", 0.01);
        rows("coarse tolerance", 10, "width='10' height='10'", 0.3);
    }

    // An 80 mm circle on the machine, from drawings of any declared size: the
    // burnt line, corners and chords, never lies farther from the circle than
    // the tolerance and the file's rounding (and the 0.027 % by which the
    // drawing's cubic arcs themselves miss the circle).
    void circleWithinTheTolerance()
    {
        QFETCH(int, dialect);
        QFETCH(double, side);
        QFETCH(QByteArray, root);
        QFETCH(double, tolerance);
        const QByteArray circle = QStringLiteral("<circle cx='%1' cy='%1' r='%2'/>").arg(side / 2).arg(side * 0.4).toLatin1();
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.tolerance = tolerance;
        const BurntFile burnt = Burn(SvgDocument(circle, root), params);
        QCOMPARE(burnt.burns.size(), 1);
        const QVector<QPointF> &points = burnt.burns[0].points;
        QVERIFY(points.size() > 8);
        const QPointF centre(50, 150);
        double worst = 0;
        for (int i = 1; i < points.size(); ++i)
            for (const QPointF &p : {points[i], (points[i] + points[i - 1]) / 2})
                worst = std::fmax(worst, std::fabs(QLineF(centre, p).length() - 40));
        const double bound = tolerance + Rounding(Gcode::Dialect(dialect)) + 2.8e-4 * 40;
        QVERIFY2(worst <= bound, qPrintable(QStringLiteral("%1 mm off, %2 points").arg(worst).arg(points.size())));
    }

    void piecesAtEveryEdgeBurn_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<double>("length");  // mm burnt; page 50 x 50 on a 50 x 50 mm frame
        const auto rows = [](const char *name, const QByteArray &path, double length) {
            AddDialectRows(name, [&](QTestData &data) { data << path << length; });
        };
        // The cut points of these pieces land a rounding error outside the page.
        rows("into the left edge", "M14.519 26.769 L-12.971 29.157", 14.5737);
        rows("into the left edge, steep", "M30.029 7.621 L-19.750 38.499", 35.3371);
        rows("into the top edge", "M26.769 14.519 L29.157 -12.971", 14.5737);
        rows("out of the left edge", "M-10 12 L20 12", 20);
        rows("out of the top edge", "M12 -10 L12 20", 20);
        rows("into the right edge", "M30 10 L60 10", 20);
        rows("into the bottom edge", "M10 30 L10 60", 20);
        rows("across the page", "M-5 25 L55 25", 50);
        rows("an edge a rounding error outside", "M-0.00001 5 L10 5 L10 15 L-0.00001 15 Z", 40);
    }

    // A straight piece cut at the page's edge burns up to the frame's edge;
    // geometry a rounding error outside the page is burnt on its edge.
    void piecesAtEveryEdgeBurn()
    {
        QFETCH(int, dialect);
        QFETCH(QByteArray, path);
        QFETCH(double, length);
        const BurntFile burnt = Burn(SvgDocument("<path d='" + path + "'/>", "width='50mm' height='50mm' viewBox='0 0 50 50'"),
                                     Job(Gcode::Dialect(dialect), 50, 50));
        QVERIFY2(std::fabs(burnt.Length() - length) < 0.15, qPrintable(QString::number(burnt.Length())));
        for (const QPointF &p : burnt.Points())
            QVERIFY(p.x() >= 0 && p.x() <= 50 && p.y() >= 150 && p.y() <= 200);
    }

    void closedCurveWithControlPointsOutside_data()
    {
        QTest::addColumn<int>("dialect");
        AddDialectRows("closed", [](QTestData &) {});
    }

    // The curve stays on the page while its control points do not: the path
    // stays one closed path, and its closing move is written.
    void closedCurveWithControlPointsOutside()
    {
        QFETCH(int, dialect);
        const QByteArray document = SvgDocument("<path d='M10 2 C10 -0.6 40 -0.6 40 2 L40 30 L10 30 Z'/>",
                                                "width='50mm' height='50mm' viewBox='0 0 50 50'");
        const BurntFile burnt = Burn(document, Job(Gcode::Dialect(dialect), 50, 50));
        QCOMPARE(burnt.burns.size(), 1);
        const QVector<QPointF> &points = burnt.burns[0].points;
        QVERIFY(QLineF(points.first(), points.last()).length() < 0.1);
        const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
        if (Gcode::Dialect(dialect) == Gcode::Dialect::Specified)
            QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^G0 X10.0 Y198.0 Z\\S+ $"))).size(), 1);
    }

    void framesKeepTheirProportions_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        const auto rows = [](const char *name, double width, double height) {
            AddDialectRows(name, [&](QTestData &data) { data << width << height; });
        };
        rows("tall page", 20, 141.42);
        rows("banner", 166.6, 12.25);
    }

    // A frame of any size in mm, not cut to whole millimetres: the page's
    // outline burns exactly on it.
    void framesKeepTheirProportions()
    {
        QFETCH(int, dialect);
        QFETCH(double, width);
        QFETCH(double, height);
        const BurntFile burnt = Burn(SvgDocument("<rect width='10' height='10'/>", "viewBox='0 0 10 10'"),
                                     Job(Gcode::Dialect(dialect), width, height));
        double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
        for (const QPointF &p : burnt.Points()) {
            left = std::fmin(left, p.x());
            right = std::fmax(right, p.x());
            bottom = std::fmin(bottom, p.y());
            top = std::fmax(top, p.y());
        }
        const double r = Rounding(Gcode::Dialect(dialect));
        QVERIFY2(std::fabs(left) <= r && std::fabs(right - width) <= r && std::fabs(top - 200) <= r
                     && std::fabs(bottom - (200 - height)) <= r,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(left).arg(right).arg(bottom).arg(top)));
    }
};

QTEST_MAIN(ContourAccuracyTest)
#include "test_contouraccuracy.moc"
