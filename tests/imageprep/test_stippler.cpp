// The stippling program "voronoi": its command line, its SVG output, and the
// weighted Voronoi stippling behind it.
#include "imageprep/dotseffect.h"
#include "tools/voronoi/stippler.h"
#include "testpictures.h"
#include "workingfolder.h"

#include <QFile>
#include <QProcess>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray errors;
};

Run RunStippler(const QStringList &arguments)
{
    QProcess process;
    process.start(StipplerProgram(), arguments); // where the dots effect finds it
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.errors = process.readAllStandardError();
    return run;
}

struct Circles {
    bool wellFormed = false;
    QSize size;
    QList<QPointF> centres;
    QStringList radii;
};

Circles ReadCircles(const QString &path)
{
    Circles c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            c.size = QSize(a.value("width").toInt(), a.value("height").toInt());
        } else if (xml.name() == QLatin1String("circle")) {
            c.centres << QPointF(a.value("cx").toDouble(), a.value("cy").toDouble());
            c.radii << a.value("r").toString();
        }
    }
    c.wellFormed = !xml.hasError();
    return c;
}

// Smallest distance between two dots.
double ClosestPair(const std::vector<Dot> &dots)
{
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < dots.size(); ++i)
        for (size_t j = i + 1; j < dots.size(); ++j)
            best = std::min(best, std::hypot(dots[i].x - dots[j].x, dots[i].y - dots[j].y));
    return best;
}

} // namespace

class StipplerTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KESTROVA_TOOLS_DIR"))
            QSKIP("KESTROVA_TOOLS_DIR is not set (CTest sets it to the bin folder)");
    }
    void writesValidSvgWithRequestedDots()
    {
        QVERIFY(GradientPicture(300, 200).save(QStringLiteral("point.png")));
        const Run run = RunStippler({"-s", "1500", "-z", "2.5", "point.png", "./ui.svg"});
        QCOMPARE(run.exitCode, 0);
        const Circles svg = ReadCircles(QStringLiteral("ui.svg"));
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.size, QSize(300, 200));
        QCOMPARE(svg.centres.size(), 1500);
        QCOMPARE(svg.radii.count(QStringLiteral("2.5")), svg.radii.size());
        QVERIFY(QSvgRenderer(QStringLiteral("ui.svg")).isValid());

        // Density follows darkness: the dark left third holds far more dots than the light right third.
        int left = 0, right = 0;
        for (const QPointF &p : svg.centres) {
            QVERIFY(p.x() >= 0 && p.x() <= 300 && p.y() >= 0 && p.y() <= 200);
            left += p.x() < 100;
            right += p.x() >= 200;
        }
        QVERIFY2(left > 3 * right, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }

    void sameInputGivesSameDrawing()
    {
        QVERIFY(GradientPicture(120, 90).save(QStringLiteral("point.png")));
        QCOMPARE(RunStippler({"-s", "400", "-z", "1", "point.png", "a.svg"}).exitCode, 0);
        QCOMPARE(RunStippler({"-s", "400", "-z", "1", "point.png", "b.svg"}).exitCode, 0);
        QFile a(QStringLiteral("a.svg")), b(QStringLiteral("b.svg"));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    void whitePictureGivesNoDots()
    {
        QImage white(50, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(QStringLiteral("point.png")));
        QCOMPARE(RunStippler({"-s", "100", "-z", "1", "point.png", "ui.svg"}).exitCode, 0);
        const Circles svg = ReadCircles(QStringLiteral("ui.svg"));
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.centres.size(), 0);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("count 0") << QStringList({"-s", "0", "-z", "1", "point.png", "out.svg"});
        QTest::newRow("count not a number") << QStringList({"-s", "lots", "-z", "1", "point.png", "out.svg"});
        QTest::newRow("count too large") << QStringList({"-s", "5000000", "-z", "1", "point.png", "out.svg"});
        QTest::newRow("radius negative") << QStringList({"-s", "10", "-z", "-1", "point.png", "out.svg"});
        QTest::newRow("radius nan") << QStringList({"-s", "10", "-z", "nan", "point.png", "out.svg"});
        QTest::newRow("radius missing") << QStringList({"-s", "10", "point.png", "out.svg"});
        QTest::newRow("value missing") << QStringList({"point.png", "out.svg", "-s"});
        QTest::newRow("output missing") << QStringList({"-s", "10", "-z", "1", "point.png"});
        QTest::newRow("unknown option") << QStringList({"-s", "10", "-z", "1", "-q", "point.png", "out.svg"});
    }
    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(GradientPicture(20, 20).save(QStringLiteral("point.png")));
        const Run run = RunStippler(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.contains("voronoi:"));
        QVERIFY(!QFile::exists(QStringLiteral("out.svg")));
    }

    void unreadablePictureIsReported()
    {
        QFile notPicture(QStringLiteral("point.png"));
        QVERIFY(notPicture.open(QIODevice::WriteOnly));
        notPicture.write("not a picture");
        notPicture.close();
        for (const QString &input : {QStringLiteral("point.png"), QStringLiteral("missing.png")}) {
            const Run run = RunStippler({"-s", "10", "-z", "1", input, "out.svg"});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.errors.contains("cannot read picture"));
            QVERIFY(!QFile::exists(QStringLiteral("out.svg")));
        }
    }

    void unwritableOutputIsReported()
    {
        QVERIFY(GradientPicture(20, 20).save(QStringLiteral("point.png")));
        const Run run = RunStippler({"-s", "10", "-z", "1", "point.png", "no/folder/out.svg"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains("cannot write"));
    }

    void relaxationSpreadsDots()
    {
        QImage gray(120, 120, QImage::Format_RGB32);
        gray.fill(qRgb(128, 128, 128));
        const DensityMap density = DensityFromImage(gray);
        std::vector<Dot> dots = PlaceInitialDots(density, 300, 7);
        QCOMPARE(int(dots.size()), 300);
        const double before = ClosestPair(dots);
        RelaxDots(density, dots, 12);
        const double after = ClosestPair(dots);
        // Random draws clump; relaxed dots keep a good share of the mean spacing (about 7 px).
        QVERIFY2(after > 3.0 && after > 2.0 * before,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        for (const Dot &d : dots)
            QVERIFY(d.x >= 0 && d.x <= 120 && d.y >= 0 && d.y <= 120);
    }

    void largePicturesAreScaledForTheWork()
    {
        const QImage picture = GradientPicture(400, 100);
        const DensityMap density = DensityFromImage(picture, 10000);
        QVERIFY(int64_t(density.width) * density.height <= 10000);
        QVERIFY(qAbs(density.width * density.scaleX - 400) < 1e-9);
        QVERIFY(qAbs(density.height * density.scaleY - 100) < 1e-9);
        // Dots still come back in the picture's coordinates.
        const std::vector<Dot> full = StippleImage(picture, 200);
        QCOMPARE(int(full.size()), 200);
        double maxX = 0;
        for (const Dot &d : full)
            maxX = std::max(maxX, d.x);
        QVERIFY(maxX > 200 && maxX <= 400);
    }
};

QTEST_MAIN(StipplerTest)
#include "test_stippler.moc"
