// Text of SVG drawings as glyph outlines: the reader's outlines against the
// same font's glyphs placed by hand (QRawFont's outlines and advances), the
// positioning attributes, text paths, white space, paint and font fallback.
// Runs with a QGuiApplication (offscreen), as the program does.

#include "vector/svgreader.h"
#include "vectortestfiles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QtTest>

#include <cmath>

using vectortest::SvgDocument;

namespace {

// One user unit is one millimetre.
const QByteArray kMmRoot = "width='200mm' height='100mm' viewBox='0 0 200 100'";
const QString kFamily = QStringLiteral("DejaVu Sans");
// The limit for the largest distance between any two corresponding points. Glyphs are compared at
// size 10, so it is one hundredth of the font size.
constexpr double kTolerance = 0.1;  // mm

// Wraps `body` in the fixed root element and parses it. The view box is 200 by 100 and the size
// 200mm by 100mm, so coordinates in a test's markup can be compared directly with the drawing's
// points. Returns the reader's own success flag.
bool Read(const QByteArray &body, SvgDrawing &drawing)
{
    const QByteArray document = SvgDocument(body, kMmRoot);
    return ReadSvgDrawingFromText(document.constData(), std::size_t(document.size()), drawing);
}

using Outline = QVector<QPolygonF>;  // the on-curve points of every subpath

// The font's glyphs for `text`, each placed by hand: its outline from
// QRawFont at the origin pen.x, pen.y, the pen then moved by the glyph's
// advance plus `spacing`. Size in mm (the drawing's user units).
Outline HandPlaced(const QString &text, double size, QPointF pen, double spacing = 0, int weight = QFont::Normal)
{
    QFont font(kFamily);
    // The glyphs are taken at a large pixel size and scaled down by size / 1024, so rounding in
    // the font engine shrinks along with them. At size 10 the scale is about 0.0098.
    font.setPixelSize(1024);
    font.setWeight(weight);
    // Hinting would move outline points to the pixel grid of the 1024 size, and they would no
    // longer be the font's plain shape scaled.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    const double scale = size / 1024;
    const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    Outline outline;
    for (int i = 0; i < glyphs.size(); ++i) {
        const QPainterPath path = raw.pathForGlyph(glyphs[i]);
        QPolygonF subpath;
        for (int k = 0; k < path.elementCount(); ++k) {
            const QPainterPath::Element e = path.elementAt(k);
            // A move starts a new subpath, so the one collected so far is stored first. The
            // glyph's first move finds nothing collected and stores nothing.
            if (e.isMoveTo() && !subpath.isEmpty()) {
                outline << subpath;
                subpath.clear();
            }
            // QPainterPath keeps a cubic as three elements: first control point, second control
            // point, end point. Stepping by two lands on the end point, and the loop's own
            // increment then goes on to the next segment.
            if (e.isCurveTo())
                k += 2;  // the two control points; the third is on the curve
            const QPainterPath::Element end = path.elementAt(k);
            subpath << QPointF(pen.x() + end.x * scale, pen.y() + end.y * scale);
        }
        if (!subpath.isEmpty())
            outline << subpath;
        // The spacing is also added after the last glyph. That has no effect on the outline, since
        // `pen` is a local copy and nothing is placed after it.
        pen.rx() += advances[i].x() * scale + spacing;
    }
    return outline;
}

// The on-curve points of the drawing's paths (the start and every third).
Outline Drawn(const SvgDrawing &drawing)
{
    Outline outline;
    for (const SvgPathSpan &path : drawing.paths) {
        QPolygonF polygon;
        const float *p = drawing.PathPoints(path);
        // Points are stored as consecutive x, y floats and segments as cubics sharing their end
        // points, so i = 0, 3, 6 are on the curve. Point 3 is read from p[6] and p[7].
        for (int i = 0; i < path.pointCount; i += 3)
            polygon << QPointF(p[2 * i], p[2 * i + 1]);
        outline << polygon;
    }
    return outline;
}

// The largest distance between corresponding points of two outlines, or
// infinity when their subpaths or points do not correspond.
double Distance(const Outline &a, const Outline &b)
{
    // Subpaths are paired by index, so both outlines must list them in the same order. Infinity
    // fails every comparison with the tolerance. Two empty outlines give 0, which is why a caller
    // must make sure that at least one side has content.
    if (a.size() != b.size())
        return HUGE_VAL;
    double worst = 0;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return HUGE_VAL;
        for (int k = 0; k < a[i].size(); ++k)
            worst = std::fmax(worst, std::hypot(a[i][k].x() - b[i][k].x(), a[i][k].y() - b[i][k].y()));
    }
    return worst;
}

// The box around all points, control points included. A cubic stays inside the hull of its control
// points, so the box is never smaller than the drawn shape, though it can be larger.
QRectF Bounds(const SvgDrawing &drawing)
{
    QRectF box;
    for (const SvgPathSpan &path : drawing.paths) {
        const float *p = drawing.PathPoints(path);
        // QRectF::united ignores a rectangle whose width and height are both zero, so each point
        // is given a tiny extent to make it count.
        for (int i = 0; i < path.pointCount; ++i)
            box = box.united(QRectF(p[2 * i], p[2 * i + 1], 1e-9, 1e-9));
    }
    return box;
}

// The width of `text` in user units: the sum of the separate glyph advances at 1024 pixels, scaled
// to `size`. The tests use it to work out where a glyph or an anchored text must start.
double AdvanceOf(const QString &text, double size)
{
    QFont font(kFamily);
    font.setPixelSize(1024);
    const QRawFont raw = QRawFont::fromFont(font);
    double advance = 0;
    for (const QPointF &a : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text)))
        advance += a.x();
    return advance * size / 1024;
}

}  // namespace

class TestSvgReaderText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outlinesAreTheFontsGlyphs_data();
    void outlinesAreTheFontsGlyphs();
    void textOnAPath_data();
    void textOnAPath();
    void paintAndVisibility_data();
    void paintAndVisibility();
    void missingFontFallsBackAndIsNamed();
};

// When this check fails, QtTest skips the other test functions, so a missing font is reported once
// instead of as many outline mismatches.
void TestSvgReaderText::initTestCase()
{
    QVERIFY2(QFontDatabase().hasFamily(kFamily), "the set-up installs DejaVu Sans (fonts-dejavu-core)");
}

void TestSvgReaderText::outlinesAreTheFontsGlyphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outline>("expected");

    const QByteArray font = "font-family='DejaVu Sans' font-size='10'";
    QTest::newRow("x and y") << "<text x='20' y='50' " + font + ">HIH</text>" << HandPlaced("HIH", 10, {20, 50});
    // 2em of the parent's size 5 is 10, so the outline must equal that of the first row.
    QTest::newRow("size in em of the parent") << QByteArray("<g font-size='5'><text x='20' y='50' font-family='DejaVu Sans' "
                                                            "font-size='2em'>HIH</text></g>")
                                              << HandPlaced("HIH", 10, {20, 50});
    QTest::newRow("anchor middle") << "<text x='100' y='50' text-anchor='middle' " + font + ">HIH</text>"
                                   << HandPlaced("HIH", 10, {100 - AdvanceOf("HIH", 10) / 2, 50});
    QTest::newRow("anchor end") << "<text x='100' y='50' text-anchor='end' " + font + ">HIH</text>"
                                << HandPlaced("HIH", 10, {100 - AdvanceOf("HIH", 10), 50});
    QTest::newRow("letter spacing") << "<text x='20' y='50' letter-spacing='2' " + font + ">HIH</text>"
                                    << HandPlaced("HIH", 10, {20, 50}, 2);
    // The lists have two entries for three glyphs. The last H has none of its own and follows the
    // I, at 40 plus the advance of I, on the line y = 60.
    Outline listed = HandPlaced("H", 10, {20, 50});
    listed += HandPlaced("I", 10, {40, 60});
    listed += HandPlaced("H", 10, {40 + AdvanceOf("I", 10), 60});
    QTest::newRow("x and y lists") << "<text x='20 40' y='50 60' " + font + ">HIH</text>" << listed;
    Outline shifted = HandPlaced("H", 10, {20, 50});
    shifted += HandPlaced("I", 10, {20 + AdvanceOf("H", 10) + 3, 49});
    shifted += HandPlaced("H", 10, {20 + AdvanceOf("HI", 10) + 3, 49});
    QTest::newRow("dx and dy") << "<text x='20' y='50' dx='0 3' dy='0 -1' " + font + ">HIH</text>" << shifted;
    Outline spans = HandPlaced("HI", 10, {20, 50});
    spans += HandPlaced("H", 10, {30, 50});
    QTest::newRow("tspan with its own x") << "<text x='20' y='50' " + font + ">HI<tspan x='30'>H</tspan></text>"
                                          << spans;
    QTest::newRow("white space collapses") << "<text x='20' y='50' " + font + ">\n   HI\n   H  </text>"
                                           << HandPlaced("HI H", 10, {20, 50});
    // The 10 extra units are shared by the two gaps between three glyphs, which gives a spacing of
    // 5.
    const double natural = AdvanceOf("HIH", 10);
    QTest::newRow("textLength by spacing")
        << "<text x='20' y='50' textLength='" + QByteArray::number(natural + 10) + "' " + font + ">HIH</text>"
        << HandPlaced("HIH", 10, {20, 50}, 5);
    QTest::newRow("style sheet and bold") << QByteArray("<style>text { font-weight: bold }</style><text x='20' y='50' "
                                                        "style='font-family: DejaVu Sans; font-size: 10px'>HIH</text>")
                                          << HandPlaced("HIH", 10, {20, 50}, 0, QFont::Bold);
}

// Within 0.1 mm of the same font's glyphs placed by hand.
void TestSvgReaderText::outlinesAreTheFontsGlyphs()
{
    QFETCH(QByteArray, body);
    QFETCH(Outline, expected);

    SvgDrawing drawing;
    QVERIFY(Read(body, drawing));
    QVERIFY(!drawing.paths.empty());
    for (const SvgShapeSpan &shape : drawing.shapes) {
        QVERIFY(shape.filled);
        QVERIFY(!shape.evenOdd);  // glyphs fill by the nonzero rule
    }
    for (const SvgPathSpan &path : drawing.paths)
        QVERIFY(path.closed);
    const double distance = Distance(Drawn(drawing), expected);
    QVERIFY2(distance < kTolerance, qPrintable(QString::number(distance)));
}

void TestSvgReaderText::textOnAPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("textPath");
    QTest::addColumn<QRectF>("within");  // where every glyph must lie
    QTest::addColumn<int>("subpaths");   // 0: compare with the plain text at the path's start

    const double width = AdvanceOf("HIH", 10);
    QTest::newRow("straight path is the baseline") << QByteArray("M20 50 L150 50") << QByteArray("") << QRectF() << 0;
    // The path starts at x = 0, so an offset of 20 puts the text at (20, 50), the place the
    // comparison expects. In the next row the path is 100 long, so 20% is again 20.
    QTest::newRow("start offset") << QByteArray("M0 50 L150 50") << QByteArray("startOffset='20'") << QRectF() << 0;
    QTest::newRow("start offset in percent") << QByteArray("M0 50 L100 50") << QByteArray("startOffset='20%'")
                                             << QRectF() << 0;
    // Upwards: the glyphs turn a quarter to the left, rising from y = 90.
    QTest::newRow("vertical path") << QByteArray("M50 90 L50 10") << QByteArray("")
                                   << QRectF(42, 90 - width - 0.5, 8.5, width + 1) << 3;
    // The path is only 6 long, and just the first H is expected. The box reaches to x = 27, past
    // the path's end at 26, because a glyph may stick out beyond it.
    QTest::newRow("glyphs past the end are not drawn") << QByteArray("M20 50 L26 50") << QByteArray("")
                                                       << QRectF(19, 40, 8, 11) << 1;
}

void TestSvgReaderText::textOnAPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, textPath);
    QFETCH(QRectF, within);
    QFETCH(int, subpaths);

    SvgDrawing drawing;
    QVERIFY(Read("<defs><path id='p' d='" + path + "'/></defs><text font-family='DejaVu Sans' font-size='10'>"
                 "<textPath href='#p' " + textPath + ">HIH</textPath></text>",
                 drawing));
    if (subpaths == 0) {
        const double distance = Distance(Drawn(drawing), HandPlaced("HIH", 10, {20, 50}));
        QVERIFY2(distance < kTolerance, qPrintable(QString::number(distance)));
        return;
    }
    QCOMPARE(int(drawing.paths.size()), subpaths);
    const QRectF box = Bounds(drawing);
    QVERIFY2(within.contains(box), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.left()).arg(box.top())
                                                  .arg(box.width()).arg(box.height())));
}

// A text that paints nothing must leave no shape at all. In those rows the last two columns are
// not read.
void TestSvgReaderText::paintAndVisibility_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("stroked");

    QTest::newRow("default fill") << QByteArray() << 1 << true << false;
    QTest::newRow("stroke only") << QByteArray("fill='none' stroke='black'") << 1 << false << true;
    QTest::newRow("no paint") << QByteArray("fill='none'") << 0 << false << false;
    QTest::newRow("hidden") << QByteArray("visibility='hidden'") << 0 << false << false;
    QTest::newRow("transparent") << QByteArray("opacity='0'") << 0 << false << false;
    QTest::newRow("not displayed") << QByteArray("display='none'") << 0 << false << false;
}

void TestSvgReaderText::paintAndVisibility()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, shapes);
    QFETCH(bool, filled);
    QFETCH(bool, stroked);

    SvgDrawing drawing;
    QVERIFY(Read("<text x='20' y='50' font-family='DejaVu Sans' font-size='10' " + attributes + ">HIH</text>", drawing));
    // The three glyphs share one shape. This comparison returns on failure, so shapes[0] exists
    // whenever the block below is entered.
    QCOMPARE(int(drawing.shapes.size()), shapes);
    if (shapes > 0) {
        QCOMPARE(drawing.shapes[0].filled, filled);
        QCOMPARE(drawing.shapes[0].stroked, stroked);
    }
}

// A family that is not installed is drawn in the font fontconfig gives
// instead, and the drawing's messages name both.
void TestSvgReaderText::missingFontFallsBackAndIsNamed()
{
    SvgDrawing drawing;
    QVERIFY(Read("<text x='20' y='50' font-family='Kestrova Missing Family' font-size='10'>HIH</text>", drawing));
    QVERIFY(!drawing.paths.empty());
    // QFontInfo reports the family that is really matched, so the expected name follows the
    // machine's installed fonts. The style hint takes part in the matching and has to agree with
    // the one the reader's fallback uses.
    QFont expected(QStringLiteral("Kestrova Missing Family"));
    expected.setStyleHint(QFont::Serif);
    const QString used = QFontInfo(expected).family();
    // One message for the whole text, not one for each glyph.
    QCOMPARE(int(drawing.messages.size()), 1);
    const QString message = QString::fromStdString(drawing.messages[0]);
    QVERIFY2(message.contains(QLatin1String("Kestrova Missing Family")) && message.contains(used), qPrintable(message));
}

// Creates the application object before the tests run, which the font classes need. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSvgReaderText)
#include "test_svgreadertext.moc"
