// DXF drawings: the fixtures in dxf/ were written by ezdxf, an independent
// DXF writer, with the points ezdxf itself finds on its curves beside them
// (make_fixtures.py). Each drawing, converted and read as the SVG reader
// reads it, must lie within 0.05 mm of those points and pass near every one
// of them. Bad files are refused with a reason and never hang or crash.

#include "vector/dxfreader.h"
#include "vector/svgreader.h"

#include <QFile>
#include <QLineF>
#include <QPolygonF>
#include <QtTest>

#include <cmath>

namespace {

constexpr double kTolerance = 0.05;  // mm

QByteArray Fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("dxf/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Convert(const QByteArray &text, DxfDocument &document, std::string &problem)
{
    return ConvertDxf(text.constData(), std::size_t(text.size()), 0.01, document, problem);
}

// ezdxf's points: polylines in mm, y upwards.
QVector<QPolygonF> ExpectedPaths(const QByteArray &text)
{
    QVector<QPolygonF> paths;
    for (const QByteArray &line : text.split('\n')) {
        if (line == "path")
            paths.append(QPolygonF());
        else if (!line.isEmpty() && !paths.isEmpty())
            paths.last() << QPointF(line.split(' ')[0].toDouble(), line.split(' ')[1].toDouble());
    }
    return paths;
}

// The drawing read from the document, each cubic at 32 points, in the DXF's
// own frame: mm, y upwards.
QVector<QPolygonF> DrawnPaths(const SvgDrawing &drawing, const DxfDocument &document)
{
    QVector<QPolygonF> paths;
    for (const SvgPathSpan &span : drawing.paths) {
        const float *p = drawing.PathPoints(span);
        QPolygonF polygon;
        const auto add = [&](double x, double y) { polygon << QPointF(x + document.left, -(y + document.top)); };
        add(p[0], p[1]);
        for (int i = 0; i + 3 < span.pointCount; i += 3) {
            const float *q = p + 2 * i;
            for (int k = 1; k <= 32; ++k) {
                const double t = k / 32.0, mt = 1 - t;
                add(mt * mt * mt * q[0] + 3 * mt * mt * t * q[2] + 3 * mt * t * t * q[4] + t * t * t * q[6],
                    mt * mt * mt * q[1] + 3 * mt * mt * t * q[3] + 3 * mt * t * t * q[5] + t * t * t * q[7]);
            }
        }
        paths << polygon;
    }
    return paths;
}

double DistanceToPaths(const QPointF &p, const QVector<QPolygonF> &paths)
{
    double nearest = HUGE_VAL;
    for (const QPolygonF &path : paths) {
        if (path.size() == 1)
            nearest = std::fmin(nearest, QLineF(p, path[0]).length());
        for (int i = 0; i + 1 < path.size(); ++i) {
            const QPointF a = path[i], b = path[i + 1];
            const QPointF ab = b - a;
            const double length2 = QPointF::dotProduct(ab, ab);
            const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0;
            nearest = std::fmin(nearest, QLineF(p, a + t * ab).length());
        }
    }
    return nearest;
}

// The largest distance from a point of one set of paths to the other.
double Farthest(const QVector<QPolygonF> &from, const QVector<QPolygonF> &to)
{
    double worst = 0;
    for (const QPolygonF &path : from)
        for (const QPointF &p : path)
            worst = std::fmax(worst, DistanceToPaths(p, to));
    return worst;
}

QString Joined(const std::vector<std::string> &messages)
{
    QStringList list;
    for (const std::string &m : messages)
        list << QString::fromStdString(m);
    return list.join(QLatin1Char(' '));
}

}  // namespace

class TestDxfReader : public QObject {
    Q_OBJECT
private slots:
    void entitiesAreDrawnWhereTheWriterPutThem_data();
    void entitiesAreDrawnWhereTheWriterPutThem();
    void drawingOpensAtItsRealSize_data();
    void drawingOpensAtItsRealSize();
    void badFilesAreRefusedWithAReason_data();
    void badFilesAreRefusedWithAReason();
    void hostileCountsAreSurvived_data();
    void hostileCountsAreSurvived();
};

void TestDxfReader::entitiesAreDrawnWhereTheWriterPutThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("closedPaths");
    QTest::addColumn<QString>("message");  // part of a message expected, or empty for none

    QTest::newRow("line") << "line" << 0 << QString();
    QTest::newRow("circle") << "circle" << 1 << QString();
    QTest::newRow("arc") << "arc" << 0 << QString();
    QTest::newRow("ellipse") << "ellipse" << 1 << QString();
    QTest::newRow("part of an ellipse") << "ellipse_arc" << 0 << QString();
    QTest::newRow("lwpolyline with bulges") << "lwpolyline_bulges" << 1 << QString();
    QTest::newRow("polylines with a bulge") << "polyline_bulges" << 1 << QString();
    QTest::newRow("cubic spline") << "spline" << 0 << QString();
    QTest::newRow("quadratic spline") << "spline_quadratic" << 0 << QString();
    QTest::newRow("rational spline") << "spline_rational" << 0 << QString();
    QTest::newRow("nested, scaled, turned, mirrored and arrayed inserts") << "insert" << 14 << QString();
    QTest::newRow("inches") << "inches" << 1 << QString();
    QTest::newRow("no units") << "unitless" << 1 << QString();
    QTest::newRow("hidden layers and text") << "layers_and_text" << 1 << QStringLiteral("(TEXT)");
}

void TestDxfReader::entitiesAreDrawnWhereTheWriterPutThem()
{
    QFETCH(QString, name);
    QFETCH(int, closedPaths);
    QFETCH(QString, message);

    const QByteArray dxf = Fixture(name + QStringLiteral(".dxf"));
    QVERIFY(!dxf.isEmpty());
    DxfDocument document;
    std::string problem;
    QVERIFY2(Convert(dxf, document, problem), problem.c_str());
    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawingFromText(document.svg.data(), document.svg.size(), drawing));
    QVERIFY(drawing.hasPage);
    int closed = 0;
    for (const SvgPathSpan &path : drawing.paths)
        closed += path.closed ? 1 : 0;
    QCOMPARE(closed, closedPaths);

    const QVector<QPolygonF> expected = ExpectedPaths(Fixture(name + QStringLiteral(".points")));
    const QVector<QPolygonF> drawn = DrawnPaths(drawing, document);
    QVERIFY(!expected.isEmpty());
    const double off = Farthest(drawn, expected), missed = Farthest(expected, drawn);
    QVERIFY2(off < kTolerance, qPrintable(QStringLiteral("a drawn point %1 mm from the curves").arg(off)));
    QVERIFY2(missed < kTolerance, qPrintable(QStringLiteral("a point of the curves %1 mm from the drawing").arg(missed)));
    if (message.isEmpty())
        QVERIFY2(document.messages.empty(), qPrintable(Joined(document.messages)));
    else
        QVERIFY2(Joined(document.messages).contains(message), qPrintable(Joined(document.messages)));
}

void TestDxfReader::drawingOpensAtItsRealSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("size");  // mm

    QTest::newRow("millimetres") << "circle" << QSizeF(30, 30);
    QTest::newRow("inches") << "inches" << QSizeF(2 * 25.4, 1.5 * 25.4);
    QTest::newRow("no units are millimetres") << "unitless" << QSizeF(10, 10);
}

void TestDxfReader::drawingOpensAtItsRealSize()
{
    QFETCH(QString, name);
    QFETCH(QSizeF, size);

    DxfDocument document;
    std::string problem;
    QVERIFY2(Convert(Fixture(name + QStringLiteral(".dxf")), document, problem), problem.c_str());
    QVERIFY(std::fabs(document.width - size.width()) < 1e-6);
    QVERIFY(std::fabs(document.height - size.height()) < 1e-6);
    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawingFromText(document.svg.data(), document.svg.size(), drawing));
    QVERIFY(std::fabs(drawing.page.width - size.width()) < 1e-6);
    QVERIFY(std::fabs(drawing.page.height - size.height()) < 1e-6);
}

void TestDxfReader::badFilesAreRefusedWithAReason_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << QByteArray() << "draws nothing";
    QTest::newRow("only the end") << QByteArray("0\nEOF\n") << "draws nothing";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not an ASCII DXF";
    QTest::newRow("binary DXF") << QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) << "binary DXF";
    QTest::newRow("words instead of codes") << QByteArray("hello\nworld\n0\nEOF\n") << "line 1";
    QTest::newRow("only text") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nhi\n0\nENDSEC\n0\nEOF\n")
                               << "draws nothing";
    QTest::newRow("a point") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n1\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n")
                             << "draws nothing";
    QTest::newRow("endless coordinates") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1e400\n20\n0\n11\n1\n21\n"
                                                       "1\n0\nENDSEC\n0\nEOF\n")
                                         << "beyond 1000 km";
}

void TestDxfReader::badFilesAreRefusedWithAReason()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    DxfDocument document;
    std::string problem;
    QVERIFY(!Convert(text, document, problem));
    QVERIFY(document.svg.empty());
    QVERIFY2(QString::fromStdString(problem).contains(reason, Qt::CaseInsensitive), problem.c_str());
}

// Counts that promise more than the file holds, values before their count,
// lines longer than dxflib's line buffer, inserts of themselves: the drawing
// is read as far as it goes, without a crash or a hang.
void TestDxfReader::hostileCountsAreSurvived_data()
{
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<int>("paths");

    const QByteArray square = "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n";
    QTest::newRow("square") << square << 1;
    QTest::newRow("a billion vertices promised")
        << QByteArray("0\nLWPOLYLINE\n8\n0\n90\n1000000000\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n") << 1;
    QTest::newRow("bulge before the first vertex")
        << QByteArray("0\nLWPOLYLINE\n8\n0\n90\n2\n42\n1\n10\n0\n20\n0\n10\n10\n20\n0\n") << 1;
    QTest::newRow("polyline without a count") << QByteArray("0\nLWPOLYLINE\n8\n0\n10\n0\n20\n0\n10\n10\n20\n0\n") + square
                                              << 1;
    QTest::newRow("spline promising a million knots")
        << QByteArray("0\nSPLINE\n8\n0\n71\n1\n72\n1000000\n73\n2\n40\n0\n40\n0\n40\n1\n40\n1\n10\n0\n20\n0\n10\n5\n20\n5\n")
        << 1;
    QTest::newRow("a long line") << square + "0\nLINE\n8\n" + QByteArray(5000, 'x') + "\n10\n0\n20\n0\n11\n5\n21\n5\n" << 2;
    QTest::newRow("insert of a block that inserts itself")
        << QByteArray("0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLOOP\n10\n0\n20\n0\n0\nINSERT\n2\nLOOP\n10\n1\n20\n1\n")
               + square + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nLOOP\n10\n0\n20\n0\n"
        << 1;
}

void TestDxfReader::hostileCountsAreSurvived()
{
    QFETCH(QByteArray, entities);
    QFETCH(int, paths);

    const QByteArray text = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    DxfDocument document;
    std::string problem;
    QVERIFY2(Convert(text, document, problem), problem.c_str());
    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawingFromText(document.svg.data(), document.svg.size(), drawing));
    QCOMPARE(int(drawing.paths.size()), paths);
}

QTEST_GUILESS_MAIN(TestDxfReader)
#include "test_dxfreader.moc"
