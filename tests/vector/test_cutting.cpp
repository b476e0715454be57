// Cutting parts in both dialects: holes before the parts around them, passes
// and step-downs, kerf, bridges, hatched fills and air assist, read back from
// the files as what they burn.

#include "burntpaths.h"
#include "gcode/linetimer.h"
#include "vector/contourconversion.h"
#include "vector/cutplan.h"
#include "vectortestfiles.h"
#include "workingfolder.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace VectorCore;
using vectortest::Burn;
using vectortest::BurntFile;
using vectortest::ReadBurns;
using vectortest::ReadLines;
using vectortest::SvgDocument;

namespace {

const QByteArray kMmPage = "width='100mm' height='100mm' viewBox='0 0 100 100'";

// Nine 12 mm squares in a 3 x 3 grid, each with a 6 mm square hole; every
// square is its own path element, the holes listed after all the parts.
QByteArray NineParts()
{
    QByteArray parts, holes;
    for (int i = 0; i < 9; ++i) {
        const int x = 10 + (i % 3) * 25, y = 10 + (i / 3) * 25;
        parts += QStringLiteral("<rect x='%1' y='%2' width='12' height='12'/>").arg(x).arg(y).toLatin1();
        holes += QStringLiteral("<rect x='%1' y='%2' width='6' height='6'/>").arg(x + 3).arg(y + 3).toLatin1();
    }
    return parts + holes;
}

VectorParams Job(Gcode::Dialect dialect, int mode = 0)
{
    VectorParams params;
    params.SetLaserPower(200);
    params.printMode = mode;
    params.printZ = -3;
    params.travelZ = 5;
    params.dialect.dialect = dialect;
    params.diagnostics = nullptr;
    return params;
}

BurntFile Convert(const QByteArray &body, const VectorParams &params, const QByteArray &root = kMmPage)
{
    if (!vectortest::WriteFile(QStringLiteral("in.svg"), SvgDocument(body, root)))
        return {};
    if (ConvertSvgFile("in.svg", "out.gcode", params).status != 0)
        return {};
    return ReadBurns(ReadLines(QStringLiteral("out.gcode")));
}

QRectF Bounds(const Burn &burn)
{
    double left = burn.points.first().x(), right = left, top = burn.points.first().y(), bottom = top;
    for (const QPointF &p : burn.points) {
        left = std::fmin(left, p.x());
        right = std::fmax(right, p.x());
        top = std::fmin(top, p.y());
        bottom = std::fmax(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void DialectRows(const char *name, const std::function<void(QTestData &)> &more = {})
{
    for (const Gcode::Dialect dialect : {Gcode::Dialect::Specified, Gcode::Dialect::Grbl}) {
        const QByteArray row = QByteArray(name) + (dialect == Gcode::Dialect::Grbl ? ", grbl" : ", house format");
        QTestData &data = QTest::newRow(row.constData()) << int(dialect);
        if (more)
            more(data);
    }
}

}  // namespace

class CuttingTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void holesBeforeTheirParts_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("kerf");  // tenths of a mm: with kerf the outlines are planned
        DialectRows("as drawn", [](QTestData &d) { d << 0; });
        DialectRows("with kerf", [](QTestData &d) { d << 2; });
    }

    // Every hole is cut before the part around it, and each outline once.
    void holesBeforeTheirParts()
    {
        QFETCH(int, dialect);
        QFETCH(int, kerf);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.kerf = kerf / 10.0;
        const BurntFile burnt = Convert(NineParts(), params);
        QCOMPARE(burnt.burns.size(), 18);
        QList<QRectF> cut;
        for (const Burn &b : burnt.burns) {
            const QRectF box = Bounds(b);
            for (const QRectF &earlier : cut)
                QVERIFY2(!earlier.contains(box), "a hole after its part");
            cut << box;
        }
        int holesBeforeParts = 0;
        for (int i = 0; i < cut.size(); ++i)
            for (int j = 0; j < i; ++j)
                holesBeforeParts += cut[i].contains(cut[j]) ? 1 : 0;
        QCOMPARE(holesBeforeParts, 9);
    }

    void kerfMovesOutlines_data()
    {
        QTest::addColumn<int>("dialect");
        DialectRows("kerf 0.4");
    }

    // The part grows by half the kerf on every side, its hole shrinks by as much.
    void kerfMovesOutlines()
    {
        QFETCH(int, dialect);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.kerf = 0.4;
        const BurntFile burnt = Convert("<rect x='20' y='20' width='40' height='30'/><rect x='30' y='30' width='10' height='8'/>",
                                        params);
        QCOMPARE(burnt.burns.size(), 2);
        const double r = dialect == int(Gcode::Dialect::Grbl) ? 0.002 : 0.06;
        const QRectF hole = Bounds(burnt.burns[0]), part = Bounds(burnt.burns[1]);
        QVERIFY2(std::fabs(part.width() - 40.4) <= r && std::fabs(part.height() - 30.4) <= r,
                 qPrintable(QStringLiteral("%1 x %2").arg(part.width()).arg(part.height())));
        QVERIFY2(std::fabs(hole.width() - 9.6) <= r && std::fabs(hole.height() - 7.6) <= r,
                 qPrintable(QStringLiteral("%1 x %2").arg(hole.width()).arg(hole.height())));
        QVERIFY(std::fabs(part.left() - 19.8) <= r && std::fabs(hole.left() - 30.2) <= r);
    }

    void passesRepeatEachOutline_data()
    {
        QTest::addColumn<int>("dialect");
        DialectRows("three passes");
    }

    // Each outline three times in a row, the focus lowered 0.5 mm a pass.
    void passesRepeatEachOutline()
    {
        QFETCH(int, dialect);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.passes = 3;
        params.cutting.zStep = 0.5;
        const BurntFile burnt = Convert("<rect x='10' y='10' width='20' height='20'/><path d='M50 50 L70 50'/>", params);
        QCOMPARE(burnt.burns.size(), 6);
        QCOMPARE(burnt.Length(), 3 * (80.0 + 20.0));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Bounds(burnt.burns[i]), Bounds(burnt.burns[i / 3 * 3]));
        // The Z of the third pass lies 1 mm below the first's (the house
        // format adds its own small rising counter).
        const double first = burnt.burns[0].z.last(), third = burnt.burns[2].z.last();
        QVERIFY2(std::fabs(first - third - 1.0) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(first).arg(third)));
    }

    void stepDownToTheCutDepth_data()
    {
        QTest::addColumn<int>("dialect");
        DialectRows("1.2 mm steps to 3 mm");
    }

    // CNC passes at -1.2, -2.4 and the cut depth -3, each plunged to in turn.
    void stepDownToTheCutDepth()
    {
        QFETCH(int, dialect);
        QCOMPARE(CutDepths(-3, 1.2), (std::vector<float>{-1.2f, -2.4f, -3.0f}));
        QCOMPARE(CutDepths(-3, 0), std::vector<float>{-3.0f});
        QCOMPARE(CutDepths(1, 0.5), std::vector<float>{1.0f});
        VectorParams params = Job(Gcode::Dialect(dialect), 1);
        params.cutting.stepDown = 1.2;
        Convert("<rect x='10' y='10' width='20' height='20'/>", params);
        const QStringList plunges = ReadLines(QStringLiteral("out.gcode")).filter(QRegularExpression(QStringLiteral("^G1 Z")));
        QStringList depths;
        for (const QString &line : plunges)
            depths << QString::number(vectortest::Word(line, QLatin1Char('Z'), 0));
        QCOMPARE(depths, (QStringList{"-1.2", "-2.4", "-3"}));
    }

    void bridgesLeaveGaps_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("mode");
        DialectRows("laser", [](QTestData &d) { d << 0; });
        DialectRows("cnc", [](QTestData &d) { d << 1; });
    }

    // Four 3 mm bridges on the outer outline: its burn is 12 mm short of its
    // length, in four pieces; the hole inside is cut whole. CNC: over each
    // bridge the tool rises to the tab height.
    void bridgesLeaveGaps()
    {
        QFETCH(int, dialect);
        QFETCH(int, mode);
        VectorParams params = Job(Gcode::Dialect(dialect), mode);
        params.cutting.tabs = 4;
        params.cutting.tabWidth = 3;
        params.cutting.tabHeight = -2;
        const BurntFile burnt = Convert("<rect x='10' y='10' width='40' height='20'/><rect x='20' y='15' width='5' height='5'/>",
                                        params);
        const double rounding = dialect == int(Gcode::Dialect::Grbl) ? 0.02 : 0.5;
        QVERIFY2(std::fabs(burnt.Length() - (120 - 12 + 20)) < rounding, qPrintable(QString::number(burnt.Length())));
        if (mode == 0) {
            QCOMPARE(burnt.burns.size(), 5);
        } else {
            const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
            const int rises = lines.filter(QRegularExpression(QStringLiteral("^G0 Z-2"))).size();
            QCOMPARE(rises, 3);
        }
    }

    void hatchFillsTheArea_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<double>("expected");  // hatched length in mm at 0.5 mm
        // A 20 x 20 square with a 10 x 10 square inside, drawn the same way round.
        DialectRows("evenodd leaves the hole", [](QTestData &d) { d << QByteArray("evenodd") << 40.0 * 20 - 20.0 * 10; });
        DialectRows("nonzero fills it", [](QTestData &d) { d << QByteArray("nonzero") << 40.0 * 20; });
    }

    // Lines 0.5 mm apart across the painted area, running back and forth,
    // none outside it and none in a hole its fill-rule leaves.
    void hatchFillsTheArea()
    {
        QFETCH(int, dialect);
        QFETCH(QByteArray, rule);
        QFETCH(double, expected);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.mode = ContourMode::Fill;
        params.cutting.hatch.interval = 0.5;
        const QByteArray body = "<path fill-rule='" + rule + "' d='M20.25 20.25 h20 v20 h-20 Z M25.25 25.25 h10 v10 h-10 Z'/>";
        const BurntFile burnt = Convert(body, params);
        QVERIFY2(std::fabs(burnt.Length() - expected) < 1.5, qPrintable(QString::number(burnt.Length())));
        double lastY = -1;
        int direction = 0;
        for (const Burn &b : burnt.burns) {
            for (const QPointF &p : b.points)
                QVERIFY(p.x() >= 20.2 && p.x() <= 40.3 && 200 - p.y() >= 20.2 && 200 - p.y() <= 40.3);
            QCOMPARE(b.points.first().y(), b.points.last().y());
            if (b.points.first().y() != lastY) {
                if (lastY >= 0)
                    QVERIFY2(std::fabs(std::fabs(b.points.first().y() - lastY) - 0.5) < 0.06, "lines 0.5 mm apart");
                const int now = b.points.last().x() > b.points.first().x() ? 1 : -1;
                QVERIFY2(now != direction, "back and forth");
                direction = now;
                lastY = b.points.first().y();
            }
        }
    }

    void fillAndOutline_data()
    {
        QTest::addColumn<int>("dialect");
        DialectRows("stroked and filled");
    }

    // Filled shapes are hatched, stroked ones outlined; a shape painted with
    // neither is left out, and the outlines come after the hatch.
    void fillAndOutline()
    {
        QFETCH(int, dialect);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.mode = ContourMode::FillAndOutline;
        params.cutting.hatch.interval = 1;
        params.cutting.hatch.angle = 90;
        const QByteArray body = "<rect x='10' y='10' width='10' height='10' stroke='black'/>"
                                "<rect x='40' y='10' width='10' height='10' fill='none' stroke='black'/>"
                                "<rect x='70' y='10' width='10' height='10' fill='none'/>";
        const BurntFile burnt = Convert(body, params);
        QVERIFY(burnt.burns.size() > 10);
        const QRectF last = Bounds(burnt.burns.last()), second = Bounds(burnt.burns[burnt.burns.size() - 2]);
        QCOMPARE(QSet<double>({last.width(), second.width()}), QSet<double>({10.0}));
        for (const Burn &b : burnt.burns) {
            QVERIFY(Bounds(b).left() < 60);
            if (b.points.size() == 2 && Bounds(b).width() == 0)
                QVERIFY2(Bounds(b).left() >= 10 && Bounds(b).left() <= 20, "vertical lines at 90 degrees, in the filled square");
        }
    }

    void estimateIsTheFiles_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("feature");
        const char *const features[] = {"passes and air", "step-down and bridges", "kerf and bridges", "fill and outline"};
        for (int feature = 0; feature < 4; ++feature)
            for (const int mode : {0, 1}) {
                const QByteArray name = QByteArray(features[feature]) + (mode ? ", cnc" : ", laser");
                DialectRows(name.constData(), [=](QTestData &d) { d << mode << feature; });
            }
    }

    // Whatever the plan adds (passes and their heights, bridges, kerf, a
    // hatch, air), the estimate told while writing is the file's, read back.
    void estimateIsTheFiles()
    {
        QFETCH(int, dialect);
        QFETCH(int, mode);
        QFETCH(int, feature);
        VectorParams params = Job(Gcode::Dialect(dialect), mode);
        CuttingParams &c = params.cutting;
        if (feature == 0) {
            c.passes = 3;
            c.zStep = 0.4;
            c.airAssist = true;
        } else if (feature == 1) {
            c.stepDown = 1;
            c.tabs = 2;
            c.tabHeight = -1.5;
        } else if (feature == 2) {
            c.kerf = 0.3;
            c.tabs = 3;
        } else {
            c.mode = ContourMode::FillAndOutline;
            c.hatch.interval = 0.7;
            c.hatch.crossHatch = true;
        }
        QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), SvgDocument(NineParts(), kMmPage)));
        const ConversionResult result = ConvertSvgFile("in.svg", "out.gcode", params);
        QCOMPARE(result.status, 0);
        QFile file(QStringLiteral("out.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Gcode::JobClock clock;
        Gcode::LineTimer timer(clock);
        timer.Read(bytes.constData(), std::size_t(bytes.size()));
        timer.Finish();
        QVERIFY(result.seconds > 0);
        QCOMPARE(result.seconds, float(clock.Seconds()));
    }

    void airAssist_data()
    {
        QTest::addColumn<int>("dialect");
        DialectRows("air");
    }

    // M8 once the job starts, M9 before it ends, each once.
    void airAssist()
    {
        QFETCH(int, dialect);
        VectorParams params = Job(Gcode::Dialect(dialect));
        params.cutting.airAssist = true;
        Convert("<rect x='10' y='10' width='20' height='20'/>", params);
        const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
        QCOMPARE(lines.count(QStringLiteral("M8")), 1);
        QCOMPARE(lines.count(QStringLiteral("M9")), 1);
        const int on = lines.indexOf(QStringLiteral("M8")), off = lines.indexOf(QStringLiteral("M9"));
        QVERIFY(on < off);
        QVERIFY(lines.mid(on).filter(QRegularExpression(QStringLiteral("^G1 X"))).size() > 0);
        QVERIFY(lines.mid(0, on).filter(QRegularExpression(QStringLiteral("^G1 X.*S[1-9]"))).isEmpty());
        QCOMPARE(lines.mid(off).filter(QRegularExpression(QStringLiteral("^G1 X"))).size(), 0);
    }
};

QTEST_MAIN(CuttingTest)
#include "test_cutting.moc"
