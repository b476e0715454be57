// Where a contour job burns: the SVG's page, as the workspace shows it, maps
// onto the job's frame; every burnt point lies inside the frame the file
// traces; bounds come from the drawn curves, never from control points.

#include "vector/contourconversion.h"
#include "vector/svgreader.h"
#include "vectortestfiles.h"

#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace VectorCore;

using vectortest::SvgDocument;

namespace {

// Machine X/Y ranges, as the file writes them.
struct Range {
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    void Add(double x, double y)
    {
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        bottom = std::fmin(bottom, y);
        top = std::fmax(top, y);
    }
    QString Text() const { return QStringLiteral("X %1-%2 Y %3-%4").arg(left).arg(right).arg(bottom).arg(top); }
};

struct Job {
    Range frame;  // the preview frame before "M0 "
    Range burnt;  // every drawn point and every path start (burning begins there)
};

Job ReadJob(const QStringList &lines)
{
    static const QRegularExpression frameMove(QStringLiteral("^G0 X(\\S+) Y(\\S+)"));
    static const QRegularExpression drawn(QStringLiteral("^G1 X(\\S+) Y(\\S+) Z"));
    static const QRegularExpression start(QStringLiteral("^G0 X(\\S+) Y(\\S+) Z\\S+ F"));
    Job job;
    bool body = false;
    for (const QString &line : lines) {
        if (line == QLatin1String("M0 ")) {
            body = true;
            continue;
        }
        const QRegularExpressionMatch m = body ? drawn.match(line) : frameMove.match(line);
        const QRegularExpressionMatch s = body ? start.match(line) : QRegularExpressionMatch();
        const QRegularExpressionMatch &hit = m.hasMatch() ? m : s;
        if (hit.hasMatch())
            (body ? job.burnt : job.frame).Add(hit.captured(1).toDouble(), hit.captured(2).toDouble());
    }
    return job;
}

bool Near(const Range &a, const QRectF &b, double tolerance)
{
    return std::fabs(a.left - b.left()) <= tolerance && std::fabs(a.right - b.right()) <= tolerance
        && std::fabs(a.bottom - b.top()) <= tolerance && std::fabs(a.top - b.bottom()) <= tolerance;
}

bool Inside(const Range &inner, const Range &outer, double tolerance)
{
    return inner.left >= outer.left - tolerance && inner.right <= outer.right + tolerance
        && inner.bottom >= outer.bottom - tolerance && inner.top <= outer.top + tolerance;
}

// Machine range as a rectangle: x from left to right, y from bottom to top.
QRectF Machine(double left, double bottom, double right, double top)
{
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

// A 120 x 90 mm page with 5 mm margins: a rectangle and a curve whose control
// points lie far outside the page (the curve itself stays within y 39 to 80).
const QByteArray kMarginsRoot = "width='120mm' height='90mm' viewBox='0 0 120 90'";
const QByteArray kMarginsBody = "<rect x='5' y='5' width='50' height='40'/>"
                                "<path d='M60 80 C70 -20 110 110 115 10'/>";

// A drawing that fills its 50 x 40 mm page.
const QByteArray kFillingRoot = "width='50mm' height='40mm' viewBox='0 0 50 40'";
const QByteArray kFillingBody = "<rect x='0' y='0' width='50' height='40'/><path d='M0 20 C10 -10 40 50 50 20'/>";

}  // namespace

class TestPageMapping : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageLandsOnTheFrame_data();
    void pageLandsOnTheFrame();
    void readerGivesThePage_data();
    void readerGivesThePage();
    void boundsFollowTheDrawnCurve();

private:
    QTemporaryDir *dir_ = nullptr;
    QString previousDir_;
};

void TestPageMapping::init()
{
    previousDir_ = QDir::currentPath();
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestPageMapping::cleanup()
{
    QDir::setCurrent(previousDir_);
    delete dir_;
    dir_ = nullptr;
}

void TestPageMapping::pageLandsOnTheFrame_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QRectF>("placed");  // x, y (top-left, y downwards), width, height in mm
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRectF>("burnt");   // expected machine range

    QTest::newRow("margins, control points outside") << kMarginsRoot << kMarginsBody << QRectF(0, 0, 120, 90) << 0
                                                     << Machine(5, 120, 115, 195);
    QTest::newRow("margins, half size, offset") << kMarginsRoot << kMarginsBody << QRectF(10, 20, 60, 45) << 1
                                                << Machine(12.5, 140, 67.5, 177.5);
    // A page-filling drawing at each edge of the work area burns its frame.
    QTest::newRow("filling, top left") << kFillingRoot << kFillingBody << QRectF(0, 0, 50, 40) << 0
                                       << Machine(0, 160, 50, 200);
    QTest::newRow("filling, top right") << kFillingRoot << kFillingBody << QRectF(120, 0, 50, 40) << 1
                                        << Machine(120, 160, 170, 200);
    QTest::newRow("filling, bottom left") << kFillingRoot << kFillingBody << QRectF(0, 160, 50, 40) << 0
                                          << Machine(0, 0, 50, 40);
    QTest::newRow("filling, bottom right") << kFillingRoot << kFillingBody << QRectF(120, 160, 50, 40) << 1
                                           << Machine(120, 0, 170, 40);
    QTest::newRow("filling, whole area") << kFillingRoot << kFillingBody << QRectF(0, 0, 170, 136) << 0
                                         << Machine(0, 64, 170, 200);
    // User units: the page is 100 x 50 of them, whatever they measure.
    QTest::newRow("user units with a translate")
        << QByteArray("width='100' height='50'")
        << QByteArray("<g transform='translate(10,5)'><rect width='20' height='10'/></g>") << QRectF(30, 40, 100, 50)
        << 0 << Machine(40, 145, 60, 155);
    QTest::newRow("viewBox away from the origin")
        << QByteArray("width='100mm' height='50mm' viewBox='10 20 100 50'")
        << QByteArray("<rect x='10' y='20' width='100' height='50'/>") << QRectF(5, 5, 100, 50) << 0
        << Machine(5, 145, 105, 195);
    // The workspace stretches the viewBox over the item, whatever its aspect.
    QTest::newRow("viewBox of another aspect")
        << QByteArray("width='200mm' height='50mm' viewBox='0 0 100 100'")
        << QByteArray("<rect x='0' y='0' width='100' height='100'/>") << QRectF(0, 0, 160, 40) << 0
        << Machine(0, 160, 160, 200);
    // Without a page the drawn curve fills the frame; its control points at
    // y -50 do not count, the curve's top at -37.5 does.
    QTest::newRow("no page") << QByteArray() << QByteArray("<path d='M0 0 C0 -50 100 -50 100 0'/>")
                             << QRectF(0, 0, 100, 30) << 0 << Machine(0, 170, 100, 200);
}

void TestPageMapping::pageLandsOnTheFrame()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, body);
    QFETCH(QRectF, placed);
    QFETCH(int, mode);
    QFETCH(QRectF, burnt);

    VectorParams params;
    params.SetLaserPower(255);
    params.width = int(placed.width());
    params.height = int(placed.height());
    params.xOffset = float(placed.x());
    params.yOffset = float(placed.y());
    params.printMode = mode;
    QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), SvgDocument(body, root)));
    QCOMPARE(ConvertSvgFile("in.svg", "out.gcode", params).status, 0);

    const Job job = ReadJob(vectortest::ReadLines(QStringLiteral("out.gcode")));
    const QRectF frame = Machine(placed.x(), 200 - placed.y() - placed.height(), placed.right(), 200 - placed.y());
    QVERIFY2(Near(job.frame, frame, 1e-9), qPrintable(job.frame.Text()));
    QVERIFY2(Inside(job.burnt, job.frame, 0.05), qPrintable(job.burnt.Text() + " in " + job.frame.Text()));
    QVERIFY2(Near(job.burnt, burnt, 0.05), qPrintable(job.burnt.Text()));
}

void TestPageMapping::readerGivesThePage_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<bool>("hasPage");
    QTest::addColumn<QRectF>("page");  // in the units the points come in

    QTest::newRow("viewBox at a size") << QByteArray("width='120mm' height='90mm' viewBox='0 0 120 90'") << true
                                       << QRectF(0, 0, 120, 90);
    // Where the viewBox lands: shifted by its origin, centred when the aspects differ.
    QTest::newRow("viewBox origin") << QByteArray("width='100mm' height='50mm' viewBox='10 20 100 50'") << true
                                    << QRectF(0, 0, 100, 50);
    QTest::newRow("viewBox, other aspect") << QByteArray("width='200mm' height='50mm' viewBox='0 0 100 100'") << true
                                           << QRectF(75, 0, 50, 50);
    QTest::newRow("viewBox, aspect ignored")
        << QByteArray("width='200mm' height='50mm' viewBox='0 0 100 100' preserveAspectRatio='none'") << true
        << QRectF(0, 0, 200, 50);
    QTest::newRow("size in mm") << QByteArray("width='30mm' height='20mm'") << true << QRectF(0, 0, 30, 20);
    QTest::newRow("only a width") << QByteArray("width='30mm'") << false << QRectF();
    QTest::newRow("neither") << QByteArray() << false << QRectF();
}

void TestPageMapping::readerGivesThePage()
{
    QFETCH(QByteArray, root);
    QFETCH(bool, hasPage);
    QFETCH(QRectF, page);

    const QByteArray text = SvgDocument("<rect x='1' y='1' width='2' height='2'/>", root);
    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawingFromText(text.constData(), std::size_t(text.size()), drawing));
    QCOMPARE(drawing.hasPage, hasPage);
    const QRectF got(drawing.page.left, drawing.page.top, drawing.page.width, drawing.page.height);
    QVERIFY2(std::fabs(got.left() - page.left()) < 1e-6 && std::fabs(got.top() - page.top()) < 1e-6
                 && std::fabs(got.width() - page.width()) < 1e-6 && std::fabs(got.height() - page.height()) < 1e-6,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
}

// The bounds (of the "bounds" line and of a drawing without page) are the
// curve's extent within the flattening tolerance, not its control points'.
void TestPageMapping::boundsFollowTheDrawnCurve()
{
    const QByteArray text =
        SvgDocument("<path d='M0 0 C0 -50 100 -50 100 0'/><path d='M20 10 C-40 20 -40 30 20 40'/>",
                    "width='300mm' height='300mm' viewBox='-100 -100 300 300'");  // a page that clips nothing
    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawingFromText(text.constData(), std::size_t(text.size()), drawing));
    const DrawingMeasure m = MeasureDrawing(drawing);
    // Curve extrema: top y = -37.5 at t = 0.5; left x = 20 - 45 = -25 at t = 0.5;
    // the viewBox puts the drawing's origin 100 mm into the page.
    QVERIFY2(std::fabs(m.minY - 62.5f) <= 0.5f, qPrintable(QString::number(m.minY)));
    QVERIFY2(std::fabs(m.minX - 75.0f) <= 0.5f, qPrintable(QString::number(m.minX)));
    QCOMPARE(m.maxX, 200.0f);
    QCOMPARE(m.maxY, 140.0f);
    QCOMPARE(m.pathCount, 2);
    QCOMPARE(m.pointCount, 6L);
}

QTEST_GUILESS_MAIN(TestPageMapping)
#include "test_pagemapping.moc"
