// The contour G-code core: file layout, path blocks for laser and CNC, order of
// the paths, Z counter, time estimate, units, degenerate and failing input; and
// its pieces (flattener, order improvement, generator, move time) on their own.

#include "gcode/movetime.h"
#include "common/numbers.h"
#include "vector/flatten.h"
#include "vector/contourconversion.h"
#include "vector/pathorder.h"
#include "vectortestfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include <cfloat>
#include <cstring>
#include <clocale>
#include <cmath>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace GcodeNumbers;
using namespace VectorCore;
using vectortest::BodyLines;
using vectortest::ReadLines;
using vectortest::SvgDocument;

namespace {

// One user unit is one millimetre.
const QByteArray kMmRoot = "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"";

// With width and height 100 the page (0, 0)–(100, 100) maps onto the frame at
// scale 1: a point (x, y) is written at X = x, Y = 200 - y. Two paths of one
// point each at the page's corners.
const QByteArray kUnitFrame = "<path d='M0 0 L0 0'/><path d='M100 100 L100 100'/>";

// The parameters' defaults, at full laser power.
VectorParams Defaults()
{
    VectorParams params;
    params.SetLaserPower(255);
    return params;
}

int ConvertFile(const char *input, const char *output, const VectorParams &params = Defaults())
{
    return ConvertSvgFile(input, output, params).status;
}

int Convert(const QByteArray &document, const char *output = "out.gcode", const VectorParams &params = Defaults())
{
    if (!vectortest::WriteFile(QStringLiteral("in.svg"), document))
        return -2;
    return ConvertFile("in.svg", output, params);
}

QStringList ConvertBody(const QByteArray &body, const QByteArray &root = kMmRoot,
                        const VectorParams &params = Defaults())
{
    if (Convert(SvgDocument(body, root), "out.gcode", params) != 0)
        return {QStringLiteral("conversion failed")};
    return BodyLines(ReadLines(QStringLiteral("out.gcode")));
}

// "G0 X.. Y.." of every path start line, in file order.
QStringList PathStarts(const QStringList &lines)
{
    static const QRegularExpression start(QStringLiteral("^(G0 X\\S+ Y\\S+) Z\\S+ F\\S+$"));
    QStringList starts;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = start.match(line);
        if (m.hasMatch())
            starts << m.captured(1);
    }
    return starts;
}

QStringList DrawnPoints(const QStringList &lines)
{
    QStringList points;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("G1 X")))
            points << line;
    return points;
}

bool HasNonNumber(const QStringList &lines)
{
    for (const QString &line : lines)
        if (line.contains(QLatin1String("nan"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("inf"), Qt::CaseInsensitive))
            return true;
    return false;
}

double TravelLength(const std::vector<std::int32_t> &order, const std::vector<PathStart> &starts)
{
    double length = 0;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const PathStart &a = starts[std::size_t(order[i])], &b = starts[std::size_t(order[i + 1])];
        length += std::hypot(a.x - b.x, a.y - b.y);
    }
    return length;
}

}  // namespace

class TestVectorCore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fileWithoutPathsIsComplete();
    void straightSegmentBlock_data();
    void straightSegmentBlock();
    void pathsInDocumentOrder_data();
    void pathsInDocumentOrder();
    void firstAndLastPathStay();
    void closedAndOpenEndings();
    void zCounterRises_data();
    void zCounterRises();
    void conversionsSideBySide();
    void unitsGiveSameMachineSize_data();
    void unitsGiveSameMachineSize();
    void noHorizontalExtent_data();
    void noHorizontalExtent();
    void unreadableSvgLeavesOutputAlone_data();
    void unreadableSvgLeavesOutputAlone();
    void outputNotCreatable();
    void failedWriteLeavesNoFile();

    void flattenStraightAndCurved();
    void flattenSCurve();
    void flattenLimits();
    void orderImprovementKeepsEnds();
    void orderWithFewPathsUnchanged();
    void parkMillerSequence();
    void moveTime_data();
    void moveTime();
    void numbersMatchPrintf();
    void floatNumbersMatchPrintf();

private:
    QTemporaryDir *dir_ = nullptr;
    QString previousDir_;
};

void TestVectorCore::init()
{
    previousDir_ = QDir::currentPath();
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestVectorCore::cleanup()
{
    QDir::setCurrent(previousDir_);
    delete dir_;
    dir_ = nullptr;
}

void TestVectorCore::fileWithoutPathsIsComplete()
{
    VectorParams params = Defaults();
    params.xOffset = 10;
    params.yOffset = 20;
    params.width = 50;
    params.height = 30;
    params.SetHeader("G90\n");
    QCOMPARE(Convert(SvgDocument("<text>nothing to draw</text>"), "out.gcode", params), 0);

    const QStringList frame = {
        "G0 X10.00 Y180.00 F4600", "M106 S5 ",         "G0 X60.00 Y180.00 ",
        "G0 X60.00 Y150.00 ",      "G0 X10.00 Y150.00 ", "G0 X10.00 Y180.00 ",
    };
    const QStringList expected = QStringList{"G1 F2000 ", "G28 X0 Y0  ;move X/Y to min endstops "} + frame + frame
        + QStringList{"M0 ", "G90", "M107", "G28"};
    QCOMPARE(ReadLines(QStringLiteral("out.gcode")), expected);
}

void TestVectorCore::straightSegmentBlock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("body");

    QTest::newRow("laser") << 0
                           << QStringList{"M107",       "G0 X0.0 Y200.0 Z0.0000 F3000.0",
                                          "M106 S200 ", "G1 F600.0 ",
                                          "M106 S200 ", "G1 X10.0 Y200.0 Z0.000 ",
                                          "G1 X10.0 Y200.0 Z0.000 ", "G1 F600.0 ",
                                          "M107",       "G0 F3000.0 "};
    QTest::newRow("cnc") << 1
                         << QStringList{"M107",       "G0 X0.0 Y200.0 Z0.0000 F3000.0",
                                        "M106 S255",  "G4 P0.5",
                                        "G1 F600.0 ", "G1 Z1.5 ",
                                        "M106 S200 ", "G1 X10.0 Y200.0 Z0.000 ",
                                        "G1 X10.0 Y200.0 Z0.000 ", "G1 F600.0 ",
                                        "M107",       "G0 Z4.0 F3000.0"};
}

// A straight segment (control points on the chord) flattens to its end point alone.
void TestVectorCore::straightSegmentBlock()
{
    QFETCH(int, mode);
    QFETCH(QStringList, body);

    VectorParams params = Defaults();
    params.printMode = mode;
    params.SetLaserPower(200);
    params.feedSpeed = 600;
    params.travelSpeed = 3000;
    params.printZ = 1.5f;
    params.travelZ = 4.0f;
    QCOMPARE(ConvertBody("<path d='M0 0 L10 0'/>", kMmRoot, params), body);
}

void TestVectorCore::pathsInDocumentOrder_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("starts");

    const QByteArray a = "<path d='M0 0 L10 0'/>", b = "<path d='M10 5 L0 5'/>", c = "<path d='M5 10 L10 10'/>";
    QTest::newRow("one") << a << QStringList{"G0 X0.0 Y200.0"};
    QTest::newRow("two") << a + b << QStringList{"G0 X0.0 Y200.0", "G0 X10.0 Y195.0"};
    QTest::newRow("three") << a + b + c << QStringList{"G0 X0.0 Y200.0", "G0 X10.0 Y195.0", "G0 X5.0 Y190.0"};
}

void TestVectorCore::pathsInDocumentOrder()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, starts);
    QCOMPARE(PathStarts(ConvertBody(body)), starts);
}

// Scattered paths get reordered, but the document's first and last path stay
// first and last, and every path is written exactly once.
void TestVectorCore::firstAndLastPathStay()
{
    QByteArray body = "<path d='M0 0 L100 100'/>";
    QStringList expected = {"G0 X0.0 Y200.0"};
    for (int i = 1; i < 59; ++i) {
        const int x = 1 + (i * 37) % 97, y = 1 + (i * 53) % 89;
        body += QStringLiteral("<path d='M%1 %2 L%3 %2'/>").arg(x).arg(y).arg(x + 1).toLatin1();
        expected << QStringLiteral("G0 X%1.0 Y%2.0").arg(x).arg(200 - y);
    }
    body += "<path d='M99 50 L98 50'/>";
    expected << QStringLiteral("G0 X99.0 Y150.0");

    const QStringList starts = PathStarts(ConvertBody(body));
    QCOMPARE(starts.size(), expected.size());
    QCOMPARE(starts.first(), expected.first());
    QCOMPARE(starts.last(), expected.last());
    QVERIFY2(starts != expected, "the order was expected to improve on this scattered drawing");
    QStringList sortedStarts = starts, sortedExpected = expected;
    sortedStarts.sort();
    sortedExpected.sort();
    QCOMPARE(sortedStarts, sortedExpected);
}

void TestVectorCore::closedAndOpenEndings()
{
    const QStringList lines = ConvertBody(kUnitFrame + "<path d='M0 50 L100 50'/><path d='M0 100 L100 100 L50 60 Z'/>");
    const int open = lines.indexOf(QStringLiteral("G1 X100.0 Y150.0 Z0.000 "));
    QVERIFY(open >= 0);
    QCOMPARE(lines.mid(open + 1, 4), (QStringList{"G1 X100.0 Y150.0 Z0.000 ", "G1 F500.0 ", "M107", "G0 F2000.0 "}));

    // Counter at the end: four path starts and six drawn points, 0.010; half of it.
    const int closed = lines.indexOf(QStringLiteral("G1 X0.0 Y100.0 Z0.001 "));
    QVERIFY(closed >= 0);
    QCOMPARE(lines.mid(closed + 1, 6),
             (QStringList{"G1 X0.0 Y100.0 Z0.001 ", "G1 F500.0 ", "M107", "G0 X0.0 Y100.0 Z0.005 ", "M107",
                          "G0 F2000.0 "}));
}

void TestVectorCore::zCounterRises_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("secondStartZ");
    QTest::addColumn<QString>("lastZ");

    // First path: 199 drawn points. Laser adds 0.001 at each path start as well.
    QTest::newRow("laser") << 0 << "Z0.0125" << "Z0.012";
    QTest::newRow("cnc") << 1 << "Z0.0124" << "Z0.012";
}

void TestVectorCore::zCounterRises()
{
    QFETCH(int, mode);
    QFETCH(QString, secondStartZ);
    QFETCH(QString, lastZ);

    VectorParams params = Defaults();
    params.printMode = mode;
    QByteArray polyline = "<polyline points='0,0";
    for (int i = 1; i < 200; ++i)
        polyline += ' ' + QByteArray::number(i % 2 ? 100 : 0) + ',' + QByteArray::number(i / 2);
    const QStringList lines = ConvertBody(polyline + "'/><path d='M50 100 L60 100'/>", kMmRoot, params);

    const QStringList points = DrawnPoints(lines);
    QCOMPARE(points.size(), 2 * 200);
    QVERIFY(points.first().endsWith(QLatin1String(" Z0.000 ")));
    QVERIFY(points.at(2 * 198).endsWith(QStringLiteral(" %1 ").arg(lastZ)));
    double previous = 0;
    for (const QString &point : points) {
        const double z = point.section(QLatin1Char('Z'), 1).toDouble();
        QVERIFY(z >= previous);
        previous = z;
    }
    const QStringList startLines = lines.filter(QRegularExpression(QStringLiteral("^G0 X\\S+ Y\\S+ Z")));
    QVERIFY(startLines.size() >= 2);
    QVERIFY2(startLines.at(1).contains(QStringLiteral(" %1 ").arg(secondStartZ)), qPrintable(startLines.at(1)));
}

// Conversions with different parameters side by side, each on a thread of its
// own and into its own file, write what each writes alone, and time it alike.
void TestVectorCore::conversionsSideBySide()
{
    const QByteArray circles = SvgDocument(QByteArray("<circle cx='50' cy='50' r='20'/><path d='M0 0 L30 0 L30 40'/>")
                                               .repeated(40),
                                           kMmRoot);
    QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), circles));
    std::vector<VectorParams> jobs(4, Defaults());
    jobs[1].printMode = 1;
    jobs[2].dialect.dialect = Gcode::Dialect::Grbl;
    jobs[2].xOffset = 12.5f;
    jobs[3].width = 40;
    jobs[3].feedSpeed = 1234;
    jobs[3].pathOrder = VectorPathOrder::Random;
    jobs[3].orderSeed = 7;
    std::vector<ConversionResult> alone, together(jobs.size());
    std::vector<QByteArray> aloneFiles;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].diagnostics = nullptr;
        alone.push_back(ConvertSvgFile("in.svg", "alone.gcode", jobs[i]));
        aloneFiles.push_back(vectortest::ReadLines(QStringLiteral("alone.gcode")).join('\n').toLatin1());
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            together[i] = ConvertSvgFile("in.svg", ("together" + std::to_string(i) + ".gcode").c_str(), jobs[i]);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        QCOMPARE(together[i].status, 0);
        QCOMPARE(together[i].seconds, alone[i].seconds);
        QVERIFY(alone[i].seconds > 0);
        const QString name = QStringLiteral("together%1.gcode").arg(i);
        QCOMPARE(vectortest::ReadLines(name).join('\n').toLatin1(), aloneFiles[i]);
    }
    QVERIFY(aloneFiles[0] != aloneFiles[1] && aloneFiles[0] != aloneFiles[2] && aloneFiles[0] != aloneFiles[3]);
}

void TestVectorCore::unitsGiveSameMachineSize_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("body");

    // Without a page the drawn extent, 10 x 4 in whatever units, fills the frame.
    QTest::newRow("plain user units") << QByteArray() << QByteArray("<path d='M0 0 L10 0 L10 4 L0 4 Z'/>");
    QTest::newRow("px") << QByteArray() << QByteArray("<rect x='0px' y='0px' width='10px' height='4px'/>");
    QTest::newRow("mm attributes") << QByteArray() << QByteArray("<rect x='0mm' y='0mm' width='10mm' height='4mm'/>");
    QTest::newRow("inch viewBox") << QByteArray("width='10in' height='4in' viewBox='0 0 10 4'")
                                  << QByteArray("<path d='M0 0 L10 0 L10 4 L0 4 Z'/>");
    QTest::newRow("user-unit page") << QByteArray("width='10' height='4'")
                                    << QByteArray("<path d='M0 0 L10 0 L10 4 L0 4 Z'/>");
    QTest::newRow("scaled group") << QByteArray()
                                  << QByteArray("<g transform='scale(7)'><path d='M0 0 L10 0 L10 4 L0 4 Z'/></g>");
}

// The frame alone decides the size on the machine: a page of any units, or
// the drawn extent without one, maps onto width x height.
void TestVectorCore::unitsGiveSameMachineSize()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, body);

    VectorParams params = Defaults();
    params.height = 40;
    const QStringList reference = ConvertBody("<path d='M0 0 L10 0 L10 4 L0 4 Z'/>",
                                              "width='10mm' height='4mm' viewBox='0 0 10 4'", params);
    QCOMPARE(DrawnPoints(reference).size(), 8);
    QVERIFY(reference.contains(QStringLiteral("G1 X100.0 Y160.0 Z0.000 ")));
    QCOMPARE(ConvertBody(body, root, params), reference);
}

void TestVectorCore::noHorizontalExtent_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QString>("lastPoint");
    QTest::addColumn<QByteArray>("root");

    // Without a page, an axis without extent puts the drawing on the frame's
    // middle line; the other axis fills the frame.
    QTest::newRow("vertical line") << QByteArray() << QByteArray("<path d='M5 0 L5 50'/>")
                                   << QStringList{"G0 X50.0 Y200.0"} << "G1 X50.0 Y100.0 Z0.000 ";
    QTest::newRow("vertical curve") << QByteArray() << QByteArray("<path d='M5 50 C5 10 5 20 5 0'/>")
                                    << QStringList{"G0 X50.0 Y100.0"} << "G1 X50.0 Y200.0 Z0.000 ";
    QTest::newRow("horizontal line") << QByteArray() << QByteArray("<path d='M0 7 L30 7'/>")
                                     << QStringList{"G0 X0.0 Y150.0"} << "G1 X100.0 Y150.0 Z0.000 ";
    QTest::newRow("single point") << QByteArray() << QByteArray("<path d='M5 5 L5 5'/>")
                                  << QStringList{"G0 X50.0 Y150.0"} << "G1 X50.0 Y150.0 Z0.000 ";
    // On a page the same line keeps its place.
    QTest::newRow("vertical line on a page") << kMmRoot << QByteArray("<path d='M5 0 L5 50'/>")
                                             << QStringList{"G0 X5.0 Y200.0"} << "G1 X5.0 Y150.0 Z0.000 ";
    // Extents beyond float range and extreme aspect ratios never give nan or inf.
    QTest::newRow("huge extent") << QByteArray() << QByteArray("<path d='M-1e30 0 L1e30 1'/>")
                                 << QStringList{"G0 X0.0 Y200.0"} << "G1 X100.0 Y100.0 Z0.000 ";
    // On a page such lines are clipped to it; what is left at these extremes is
    // below the clipper's precision, so nothing is drawn (and nothing breaks).
    QTest::newRow("float range on a page") << kMmRoot << QByteArray("<path d='M-3e38 0 L3e38 1'/>")
                                           << QStringList() << QString();
    QTest::newRow("extreme aspect") << QByteArray() << QByteArray("<path d='M0 0 L1e-30 1e30'/>")
                                    << QStringList{"G0 X0.0 Y200.0"} << "G1 X100.0 Y100.0 Z0.000 ";
    QTest::newRow("extreme aspect on a page") << kMmRoot << QByteArray("<path d='M0 0 L1e-30 1e30'/>")
                                              << QStringList() << QString();
}

void TestVectorCore::noHorizontalExtent()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, starts);
    QFETCH(QString, lastPoint);

    const QStringList lines = ConvertBody(body, root);
    QVERIFY(!HasNonNumber(lines));
    QCOMPARE(PathStarts(lines), starts);
    const QStringList points = DrawnPoints(lines);
    QCOMPARE(points.isEmpty() ? QString() : points.last(), lastPoint);
}

void TestVectorCore::unreadableSvgLeavesOutputAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("createInput");

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("not XML") << QByteArray("G1 X0 Y0") << true;
    QTest::newRow("not SVG") << QByteArray("<html/>") << true;
    QTest::newRow("deep nesting") << QByteArray("<svg>") + QByteArray("<g>").repeated(100000) << true;
}

void TestVectorCore::unreadableSvgLeavesOutputAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, createInput);

    if (createInput)
        QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), content));
    QCOMPARE(ConvertFile("in.svg", "new.gcode"), -1);
    QVERIFY(!QFile::exists(QStringLiteral("new.gcode")));

    QVERIFY(vectortest::WriteFile(QStringLiteral("old.gcode"), "kept"));
    QCOMPARE(ConvertFile("in.svg", "old.gcode"), -1);
    QCOMPARE(ReadLines(QStringLiteral("old.gcode")), QStringList{"kept"});
}

void TestVectorCore::outputNotCreatable()
{
    const QByteArray document = SvgDocument("<path d='M0 0 L10 0'/>", kMmRoot);
    QCOMPARE(Convert(document, "missing-folder/out.gcode"), -1);
    QVERIFY(QDir().mkdir(QStringLiteral("folder.gcode")));
    QCOMPARE(Convert(document, "folder.gcode"), -1);
    QVERIFY(QFileInfo(QStringLiteral("folder.gcode")).isDir());

    // An existing file is replaced by a complete one.
    QVERIFY(vectortest::WriteFile(QStringLiteral("out.gcode"), "old content\n"));
    QCOMPARE(Convert(document), 0);
    const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
    QCOMPARE(lines.first(), QStringLiteral("G1 F2000 "));
    QCOMPARE(lines.last(), QStringLiteral("G28"));
}

// A file that cannot be written in full is removed, not left half written.
void TestVectorCore::failedWriteLeavesNoFile()
{
#ifdef Q_OS_UNIX
    QByteArray body;
    for (int i = 0; i < 600; ++i)
        body += "<circle cx='50' cy='50' r='" + QByteArray::number(1 + i % 49) + "'/>";
    QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), SvgDocument(body, kMmRoot)));

    rlimit previous;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = ConvertFile("in.svg", "big.gcode");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result, -1);
    QVERIFY(!QFile::exists(QStringLiteral("big.gcode")));
    QCOMPARE(ConvertFile("in.svg", "big.gcode"), 0);
    QVERIFY(QFileInfo(QStringLiteral("big.gcode")).size() > 64 * 1024);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestVectorCore::flattenStraightAndCurved()
{
    FlattenBuffer buffer;
    FlattenCubic(buffer, 0, 0, 10, 0, 20, 0, 30, 0, 0.5f, 0);
    QCOMPARE(buffer.count, 1);
    QCOMPARE(buffer.points[0].x, 30.0f);

    // A quarter circle of radius 100 (tolerance 0.5): several points, ending at
    // its end point, each within the tolerance of the true arc.
    buffer.count = 0;
    const float k = 100 * 0.5522847f;
    FlattenCubic(buffer, 100, 0, 100, k, k, 100, 0, 100, 0.5f, 0);
    QVERIFY(buffer.count > 4);
    QVERIFY(buffer.count < 64);
    QCOMPARE(buffer.points[buffer.count - 1].x, 0.0f);
    QCOMPARE(buffer.points[buffer.count - 1].y, 100.0f);
    for (int i = 0; i < buffer.count; ++i)
        QVERIFY(std::fabs(std::hypot(buffer.points[i].x, buffer.points[i].y) - 100) < 0.5);
}

// An S-shaped cubic whose midpoint lies on its chord: the flattened line stays
// within the tolerance of the curve everywhere, not only at the midpoint.
void TestVectorCore::flattenSCurve()
{
    FlattenBuffer buffer;
    const float x[4] = {100, 180, 100, 180}, y[4] = {90, 90, 155, 155};
    FlattenCubic(buffer, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], 0.5f, 0);
    QVERIFY(buffer.count > 4);
    QCOMPARE(buffer.points[buffer.count - 1].x, 180.0f);
    std::vector<FlattenPoint> line{{x[0], y[0]}};
    line.insert(line.end(), buffer.points, buffer.points + buffer.count);
    double worst = 0;
    for (int k = 0; k <= 1000; ++k) {
        const double t = k / 1000.0, u = 1 - t;
        const double px = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
        const double py = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
        double nearest = INFINITY;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double ax = line[i].x, ay = line[i].y, bx = line[i + 1].x - ax, by = line[i + 1].y - ay;
            const double l2 = bx * bx + by * by;
            const double s = l2 > 0 ? std::clamp(((px - ax) * bx + (py - ay) * by) / l2, 0.0, 1.0) : 0;
            nearest = std::fmin(nearest, std::hypot(ax + s * bx - px, ay + s * by - py));
        }
        worst = std::fmax(worst, nearest);
    }
    QVERIFY2(worst <= 0.5 + 1e-3, qPrintable(QString::number(worst)));
}

void TestVectorCore::flattenLimits()
{
    // A piece still too coarse at level 12 adds nothing; a flat one there adds its end.
    FlattenBuffer buffer;
    const float k = 100 * 0.5522847f;
    FlattenCubic(buffer, 100, 0, 100, k, k, 100, 0, 100, 0.5f, 12);
    QCOMPARE(buffer.count, 0);
    FlattenCubic(buffer, 100, 0, 100, k, k, 100, 0, 100, 0.5f, 11);
    QCOMPARE(buffer.count, 0);
    FlattenCubic(buffer, 0, 0, 1, 0, 2, 0, 3, 0, 0.5f, 12);
    QCOMPARE(buffer.count, 1);

    // A full buffer keeps its count at 4095, the last slot taking the newest point.
    buffer.count = FlattenBuffer::kCapacity - 1;
    FlattenCubic(buffer, 0, 0, 1, 0, 2, 0, 3, 0, 0.5f, 0);
    QCOMPARE(buffer.count, FlattenBuffer::kCapacity - 1);
    QCOMPARE(buffer.points[FlattenBuffer::kCapacity - 1].x, 3.0f);
    FlattenCubic(buffer, 3, 0, 4, 0, 5, 0, 6, 0, 0.5f, 0);
    QCOMPARE(buffer.count, FlattenBuffer::kCapacity - 1);
}

void TestVectorCore::orderImprovementKeepsEnds()
{
    // Paths along a line, listed in a scrambled order.
    const int n = 40;
    std::vector<PathStart> starts(n);
    std::vector<std::int32_t> order(n);
    for (int i = 0; i < n; ++i) {
        starts[std::size_t(i)] = {float((i * 17) % n), 0};
        order[std::size_t(i)] = i;
    }
    const double before = TravelLength(order, starts);
    ParkMillerRandom random;
    random.Seed(12345);
    for (int pass = 0; pass < 30; ++pass)
        ImproveOrder(order.data(), n, starts.data(), random);

    QCOMPARE(order.front(), 0);
    QCOMPARE(order.back(), n - 1);
    std::vector<std::int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        QCOMPARE(sorted[std::size_t(i)], i);
    QVERIFY2(TravelLength(order, starts) < before / 4, qPrintable(QString::number(TravelLength(order, starts))));
}

void TestVectorCore::orderWithFewPathsUnchanged()
{
    const std::vector<PathStart> starts = {{0, 0}, {100, 0}, {1, 0}, {99, 0}, {200, 0}};
    for (int n = 0; n <= 4; ++n) {
        std::vector<std::int32_t> order = {0, 1, 2, 3, 4};
        ParkMillerRandom random;
        random.Seed(7);
        ImproveOrder(order.data(), n, starts.data(), random);
        QCOMPARE(order, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    }
    // With five, a trial can pair entries 0 and 2: 0 100 1 99 200 becomes 0 1 100 99 200.
    std::vector<std::int32_t> order = {0, 1, 2, 3, 4};
    ParkMillerRandom random;
    random.Seed(7);
    ImproveOrder(order.data(), 5, starts.data(), random);
    QCOMPARE(order, (std::vector<std::int32_t>{0, 2, 1, 3, 4}));
}

void TestVectorCore::parkMillerSequence()
{
    ParkMillerRandom random;
    random.Seed(1);
    QCOMPARE(random.Next(), std::int64_t(16807));
    QCOMPARE(random.Next(), std::int64_t(282475249));
    random.Seed(1);
    std::int64_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = random.Next();
    QCOMPARE(value, std::int64_t(1043618065));  // the generator's published check value

    random.SeedFromTime(1);
    QCOMPARE(random.Next(), std::int64_t(16807));
    random.SeedFromTime(2147483647);  // wraps into 1 ... 2147483646
    QCOMPARE(random.Next(), std::int64_t(16807));
    for (int i = 0; i < 1000; ++i) {
        const double u = random.Uniform();
        QVERIFY(u >= 0 && u <= 1);
    }
}

void TestVectorCore::moveTime_data()
{
    QTest::addColumn<float>("length");
    QTest::addColumn<float>("feed");
    QTest::addColumn<double>("seconds");

    // v = feed / 60; vPeak = sqrt(300 L); below vPeak: 1.5 v / 300 + L / v, above: 2 vPeak / 300.
    QTest::newRow("long move") << 100.0f << 600.0f << 10.0 / 200 + 10.0;
    QTest::newRow("short move") << 0.03f << 6000.0f << 2 * 3.0 / 300;
    QTest::newRow("no length") << 0.0f << 600.0f << 0.0;
    QTest::newRow("no feed") << 10.0f << 0.0f << 0.0;
    QTest::newRow("negative feed") << 10.0f << -60.0f << 0.0;
}

void TestVectorCore::moveTime()
{
    QFETCH(float, length);
    QFETCH(float, feed);
    QFETCH(double, seconds);

    float estimate = 1.0f;
    estimate += Gcode::MoveTime(3, 4, 3 + length * 0.6f, 4 + length * 0.8f, feed);
    QVERIFY2(std::fabs(estimate - 1.0 - seconds) < 1e-4, qPrintable(QString::number(estimate - 1.0)));
}

// The G-code's number conversions against the C library's in the C locale:
// exact ties, near ties, signs, magnitudes, and many ordinary values.
void TestVectorCore::numbersMatchPrintf()
{
    std::setlocale(LC_NUMERIC, "C");
    std::vector<double> values = {0.0, -0.0, 0.05, 0.25, 0.35, 2.5, 3.5, -0.04, -0.25, 0.0625, 0.125, 0.0015,
                                  0.00049999999, 0.0005, 1e14, 1e15, 3e38, -3e38, 1e-30, 199.95, 123.45, 0.001,
                                  double(0.1f), double(0.0025f), double(FLT_MAX)};
    for (int k = 1; k < 4096; ++k)
        values.push_back(k / 4096.0 * 200);  // binary fractions: many exact ties
    ParkMillerRandom random;
    random.Seed(99);
    for (int i = 0; i < 100000; ++i) {
        const double magnitude = std::pow(10.0, random.Uniform() * 8 - 4);
        values.push_back(double(float((random.Uniform() - 0.3) * magnitude)));
    }
    char ours[kMaxNumberChars + 1], theirs[128];
    for (double value : values) {
        for (int decimals = 0; decimals <= 6; ++decimals) {
            *FormatFixedHalfEven(ours, value, decimals) = '\0';
            std::snprintf(theirs, sizeof theirs, "%.*f", decimals, value);
            if (std::strcmp(ours, theirs) != 0)
                QFAIL(qPrintable(QStringLiteral("%1 with %2 decimals: %3, printf %4")
                                     .arg(value, 0, 'g', 17).arg(decimals).arg(ours, theirs)));
        }
    }
    const std::int64_t integers[] = {0, 5, -7, 255, 2147483647, -2147483647 - 1};
    for (std::int64_t n : integers) {
        *FormatInteger(ours, n) = '\0';
        std::snprintf(theirs, sizeof theirs, "%lld", (long long)n);
        QCOMPARE(QByteArray(ours), QByteArray(theirs));
    }
}

namespace {

// FormatFloatFixedHalfEven<decimals> against printf for every value; also checks that
// a value whose key equals the previous value's key has the same text.
template <int Decimals>
QString FirstFloatMismatch(const std::vector<float> &values)
{
    char ours[kMaxNumberChars + 1], theirs[128];
    char previous[128] = "";
    double previousKey = std::nan("");
    for (float value : values) {
        *FormatFloatFixedHalfEven<Decimals>(ours, value) = '\0';
        std::snprintf(theirs, sizeof theirs, "%.*f", Decimals, double(value));
        if (std::strcmp(ours, theirs) != 0)
            return QStringLiteral("%1 with %2 decimals: %3, printf %4")
                .arg(double(value), 0, 'g', 9).arg(Decimals).arg(ours, theirs);
        const double key = FloatFixedKey<Decimals>(value);
        if (key == previousKey && std::fabs(key) < 0x1p52 && std::strcmp(previous, theirs) != 0)
            return QStringLiteral("%1 and the value before share a key, not a text").arg(double(value), 0, 'g', 9);
        previousKey = key;
        std::strcpy(previous, theirs);
    }
    return QString();
}

}  // namespace

// The fast float conversions used for coordinates: every exact tie up to
// 10000 (multiples of 1/32), both signs, the edges of the fast range, and
// random floats of many magnitudes.
void TestVectorCore::floatNumbersMatchPrintf()
{
    std::setlocale(LC_NUMERIC, "C");
    std::vector<float> values = {0.0f, -0.0f, 0.04f, -0.04f, 0.05f, -0.05f, 9999.95f, 9999.949f, -9999.95f,
                                 9999.9995f, 999.9995f, -999.9995f, -9999.999f, 10000.0f, 1e-30f, -1e-45f, FLT_MAX,
                                 -FLT_MAX, INFINITY, -INFINITY, NAN, -NAN, 199.95f, 0.0625f, 0.0005f, 0.00049999997f};
    for (int k = 0; k <= 10001 * 32; ++k) {
        values.push_back(k / 32.0f);
        values.push_back(-k / 32.0f);
    }
    ParkMillerRandom random;
    random.Seed(31);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, random.Uniform() * 10 - 5);
        values.push_back(float((random.Uniform() - 0.3) * magnitude));
    }
    for (float z = 0; z < 40; z = float(double(z) + 0.001))
        values.push_back(z * 0.0625f);  // Z values as the counter makes them

    QString mismatch = FirstFloatMismatch<1>(values);
    if (mismatch.isEmpty())
        mismatch = FirstFloatMismatch<2>(values);
    if (mismatch.isEmpty())
        mismatch = FirstFloatMismatch<3>(values);
    if (mismatch.isEmpty())
        mismatch = FirstFloatMismatch<4>(values);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_GUILESS_MAIN(TestVectorCore)
#include "test_vectorcore.moc"
