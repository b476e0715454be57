// The SVG reader: which elements become paths, their points and closed flags,
// transforms and units, and refusal of files that are not usable SVG.

#include "drawingcompare.h"
#include "common/numbers.h"
#include "vector/svgreader.h"
#include "vectortestfiles.h"

#include <QPolygonF>

#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include <cmath>

using vectortest::SvgDocument;

namespace {

// Root in which one user unit is one millimetre.
const QByteArray kMmRoot = "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"";

// The length is passed along rather than found from a terminator, so content with zero bytes, as
// in the binary row below, reaches the reader whole.
bool Read(const QByteArray &document, SvgDrawing &drawing)
{
    return ReadSvgDrawingFromText(document.constData(), std::size_t(document.size()), drawing);
}

// Joins the number of points of each path, in drawing order, into one text such as "4,7". One
// comparison then covers both how many paths there are and how long each is; no paths gives an
// empty text.
QString PointCounts(const SvgDrawing &drawing)
{
    QStringList counts;
    for (const SvgPathSpan &path : drawing.paths)
        counts << QString::number(path.pointCount);
    return counts.join(QLatin1Char(','));
}

// Writes 1 for a closed path and 0 for an open one, in the same order as PointCounts, so the two
// texts can be read side by side.
QString ClosedFlags(const SvgDrawing &drawing)
{
    QStringList flags;
    for (const SvgPathSpan &path : drawing.paths)
        flags << QString::number(path.closed ? 1 : 0);
    return flags.join(QLatin1Char(','));
}

// Starts inside out, so that the first point sets all four sides. A drawing without points keeps
// the infinities and fails a comparison with finite bounds.
struct Bounds {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
};

// The points are a flat list of x and y in turn, hence the step of two. Control points are counted
// as well, so for curves the result can be larger than the outline; drawnGeometry() measures only
// points on the curve for that reason.
Bounds BoundsOf(const SvgDrawing &drawing)
{
    Bounds b;
    for (std::size_t i = 0; i + 1 < drawing.points.size(); i += 2) {
        b.minX = std::fmin(b.minX, drawing.points[i]);
        b.maxX = std::fmax(b.maxX, drawing.points[i]);
        b.minY = std::fmin(b.minY, drawing.points[i + 1]);
        b.maxY = std::fmax(b.maxY, drawing.points[i + 1]);
    }
    return b;
}

QByteArray Nested(int depth, const QByteArray &inner)
{
    return QByteArray("<g>").repeated(depth) + inner + QByteArray("</g>").repeated(depth);
}

// Writes six significant digits, as the name of the formatter says and the expected documents
// need. The formatter returns the end of the text, so the length is the distance from the start
// and no terminator is relied on.
QByteArray Coordinate(double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    return QByteArray(text, int(GcodeNumbers::FormatSignificant6HalfAwayFast(text, value) - text));
}

// The tracer's document of the polygons (imageprep/bitmap2svg.cpp), as its text.
QByteArray TracerDocument(const QList<QPolygonF> &polygons, const QSize &page)
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg";
    // QSize counts as empty when either side is 0 or less, which includes the default QSize(). The
    // document then carries no viewBox and no size at all.
    if (!page.isEmpty())
        svg += " viewBox=\"0 0 " + QByteArray::number(page.width()) + ' ' + QByteArray::number(page.height()) + '"';
    svg += " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\""
           " baseProfile=\"tiny\">\n<title>Quorrin Svg Generate</title>\n<desc>A drawing</desc>\n"
           "<g fill=\"none\" stroke=\"#000000\" stroke-opacity=\"1\" stroke-width=\"2\" stroke-linecap=\"square\""
           " stroke-linejoin=\"bevel\">\n";
    for (const QPolygonF &polygon : polygons) {
        svg += "<path vector-effect=\"non-scaling-stroke\" fill-rule=\"evenodd\" d=\"";
        // The first point becomes a moveto and the later ones linetos, with no Z at the end. A
        // polygon is closed only by repeating its first point, as Box() does.
        for (int i = 0; i < polygon.size(); ++i)
            svg += (i == 0 ? "M" : " L") + Coordinate(polygon[i].x()) + ',' + Coordinate(polygon[i].y());
        svg += "\"/>\n";
    }
    return svg + "</g>\n</svg>\n";
}

// Flattens the same polygons into the form MakeTracedDrawing() takes: one count for each polygon
// and all coordinates in one list, x before y. The values stay unrounded here, whereas
// TracerDocument() rounds them while writing. A default QSize hands on a page of -1 by -1.
PagePolygons AsPagePolygons(const QList<QPolygonF> &polygons, const QSize &page)
{
    PagePolygons out;
    out.pageWidth = page.width();
    out.pageHeight = page.height();
    for (const QPolygonF &polygon : polygons) {
        out.pointCounts.push_back(polygon.size());
        for (const QPointF &p : polygon)
            out.points.insert(out.points.end(), {p.x(), p.y()});
    }
    return out;
}

// Five points, the last equal to the first, since neither form of the polygons marks them as
// closed in another way.
QPolygonF Box(double left, double top, double right, double bottom)
{
    return QPolygonF({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});
}

}  // namespace

// The data rows hold small pieces of SVG, which SvgDocument() wraps in a root element, and the
// expected figures of the drawing read from them. Under kMmRoot a user unit is a millimetre, so
// the coordinates in a row can be compared directly with the points; with empty root attributes a
// unit is a CSS pixel.
class TestSvgReader : public QObject {
    Q_OBJECT
private slots:
    void elementsBecomePaths_data();
    void elementsBecomePaths();
    void roundShapesAreClosedWithoutExtraSegment_data();
    void roundShapesAreClosedWithoutExtraSegment();
    void pathsKeepDocumentOrderAcrossShapes();
    void transformsAndUnits_data();
    void transformsAndUnits();
    void undrawnContentIsLeftOut_data();
    void undrawnContentIsLeftOut();
    void unusableFilesAreRefused_data();
    void unusableFilesAreRefused();
    void hostileContentIsSurvived_data();
    void hostileContentIsSurvived();
    void deepNestingIsRefusedNotCrashed();
    void readsFromFile();
    void tracedPolygonsAreTheirDocumentAsRead_data();
    void tracedPolygonsAreTheirDocumentAsRead();
    void drawnGeometry_data();
    void drawnGeometry();
    void entitiesAreExpandedSafely_data();
    void entitiesAreExpandedSafely();
    void referenceCycleIsLeftOutWithMessage();
    void boundsRefuseWithMessage_data();
    void boundsRefuseWithMessage();
};

void TestSvgReader::elementsBecomePaths_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("pointCounts");
    QTest::addColumn<QString>("closed");

    // Every segment, straight or curved, is stored as a cubic curve, so a path has one start point
    // plus three points for each segment. One line therefore counts 4, two count 7 and three count
    // 10.
    QTest::newRow("line segment") << QByteArray("<path d='M0 0 L10 0'/>") << "4" << "0";
    QTest::newRow("relative and h/v") << QByteArray("<path d='m0 0 h10 v10'/>") << "7" << "0";
    QTest::newRow("two subpaths") << QByteArray("<path d='M0 0 L10 0 M20 0 L30 0 L30 10'/>") << "4,7" << "0,0";
    // Two lines are drawn and Z adds the third back to the start: 1 + 3 * 3 = 10. In the next row
    // the path has already returned, so Z only marks it closed and the count stays at 10.
    QTest::newRow("Z adds segment back") << QByteArray("<path d='M0 0 L10 0 L10 10 Z'/>") << "10" << "1";
    QTest::newRow("Z already at start") << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0 Z'/>") << "10" << "1";
    // The closed part has one line and the way back, 7 points. The next lineto begins an open path
    // of 4 points at the start of the closed one.
    QTest::newRow("draw after Z starts new subpath") << QByteArray("<path d='M0 0 L10 0 Z L5 5'/>") << "7,4" << "1,0";
    QTest::newRow("moveto alone dropped") << QByteArray("<path d='M5 5 M0 0 L1 1'/>") << "4" << "0";
    // A path needs a segment to be kept. Closing a single point draws nothing, so both expected
    // texts are empty.
    QTest::newRow("closed point dropped") << QByteArray("<path d='M5 5 Z'/>") << "" << "";
    // The quadratic curve is raised to one cubic, which is why it counts 4 like a line.
    QTest::newRow("quadratic") << QByteArray("<path d='M0 0 Q5 10 10 0'/>") << "4" << "0";
    QTest::newRow("cubic and smooth") << QByteArray("<path d='M0 10 C0 15 5 15 5 10 S10 5 10 10'/>") << "7" << "0";
    // Four sides including the one back to the start: 1 + 4 * 3 = 13.
    QTest::newRow("rect") << QByteArray("<rect x='1' y='2' width='10' height='5'/>") << "13" << "1";
    QTest::newRow("polygon") << QByteArray("<polygon points='0,0 10,0 10,10'/>") << "10" << "1";
    QTest::newRow("polyline") << QByteArray("<polyline points='0,0 10,0 10,10'/>") << "7" << "0";
    QTest::newRow("line") << QByteArray("<line x1='0' y1='0' x2='10' y2='5'/>") << "4" << "0";
}

void TestSvgReader::elementsBecomePaths()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, pointCounts);
    QFETCH(QString, closed);

    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument(body, kMmRoot), drawing));
    QCOMPARE(PointCounts(drawing), pointCounts);
    QCOMPARE(ClosedFlags(drawing), closed);
    // An element makes one shape however many subpaths it has, and none when no path of it
    // remains. The row with two subpaths thus expects two paths in a single shape.
    QCOMPARE(int(drawing.shapes.size()), drawing.paths.empty() ? 0 : 1);
}

void TestSvgReader::roundShapesAreClosedWithoutExtraSegment_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<float>("minX");
    QTest::addColumn<float>("maxX");

    // The limits are centre minus and plus radius, 10 - 5 and 10 + 5 here, and 10 - 8 and 10 + 8
    // for the ellipse.
    QTest::newRow("circle") << QByteArray("<circle cx='10' cy='10' r='5'/>") << 5.0f << 15.0f;
    QTest::newRow("ellipse") << QByteArray("<ellipse cx='10' cy='10' rx='8' ry='3'/>") << 2.0f << 18.0f;
    QTest::newRow("rounded rect") << QByteArray("<rect x='0' y='0' width='10' height='6' rx='2'/>") << 0.0f << 10.0f;
}

// A round shape ends exactly where it began, so it needs no straight closing
// segment; its control points stay within a small margin of the outline.
void TestSvgReader::roundShapesAreClosedWithoutExtraSegment()
{
    QFETCH(QByteArray, body);
    QFETCH(float, minX);
    QFETCH(float, maxX);

    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument(body, kMmRoot), drawing));
    QCOMPARE(int(drawing.paths.size()), 1);
    const SvgPathSpan &path = drawing.paths[0];
    QVERIFY(path.closed);
    // Four curves are the least expected, 1 + 4 * 3 = 13 points. A rounded rectangle has its
    // straight sides on top of that.
    QVERIFY(path.pointCount >= 13);
    QCOMPARE((path.pointCount - 1) % 3, 0);
    const float *p = drawing.PathPoints(path);
    // Each point takes two floats, so the last one starts at twice its index. It is compared with
    // the first exactly in mind: a path that ended merely near its start would need another
    // segment to close.
    const float *last = p + 2 * (path.pointCount - 1);
    QCOMPARE(last[0], p[0]);
    QCOMPARE(last[1], p[1]);
    const float *beforeLast = last - 2;  // second control point of the last segment
    QVERIFY(beforeLast[0] != p[0] || beforeLast[1] != p[1]);  // a curve, not a straight closing line
    const Bounds b = BoundsOf(drawing);
    QVERIFY(std::fabs(b.minX - minX) < 0.01f);
    QVERIFY(std::fabs(b.maxX - maxX) < 0.01f);
}

void TestSvgReader::pathsKeepDocumentOrderAcrossShapes()
{
    // Mixes an element with two subpaths, one inside a group and a plain one. The shapes must then
    // cover paths 0 and 1, path 2 and path 3, so each firstPath continues where the shape before
    // it ended.
    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument("<path d='M1 0 L2 0 M3 0 L4 0'/><g><rect x='5' y='0' width='1' height='1'/></g>"
                             "<line x1='7' y1='0' x2='8' y2='0'/>",
                             kMmRoot),
                 drawing));
    QCOMPARE(int(drawing.shapes.size()), 3);
    QCOMPARE(int(drawing.paths.size()), 4);
    QCOMPARE(drawing.shapes[0].pathCount, 2);
    QCOMPARE(drawing.shapes[1].firstPath, 2);
    QCOMPARE(drawing.shapes[2].firstPath, 3);
    // The x values where the four paths start rise in document order, so a swapped pair is seen at
    // once.
    const float expectedStartX[] = {1, 3, 5, 7};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(drawing.PathPoints(drawing.paths[std::size_t(i)])[0], expectedStartX[i]);
}

void TestSvgReader::transformsAndUnits_data()
{
    QTest::addColumn<QByteArray>("rootAttributes");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QRectF>("bounds");

    // CSS: 96 user units (px) to the inch.
    const double px = 25.4 / 96;
    // 96 units are an inch: 96 becomes 25.4 and 192 becomes 50.8. QRectF takes left, top, width
    // and height, so the last two figures are extents, (288 - 96) * 25.4 / 96 = 50.8.
    QTest::newRow("user units are css px") << QByteArray() << QByteArray("<path d='M96 192 L288 384'/>")
                                           << QRectF(25.4, 50.8, 50.8, 50.8);
    QTest::newRow("px like user units") << QByteArray() << QByteArray("<line x1='1px' y1='2' x2='3' y2='4px'/>")
                                        << QRectF(px, 2 * px, 2 * px, 2 * px);
    // 1cm is 10 mm, 1in is 25.4 mm, and a point is 1/72 inch, which makes 10pt about 3.53 mm.
    QTest::newRow("absolute units in mm") << QByteArray()
                                          << QByteArray("<rect x='1cm' y='0' width='1in' height='10pt'/>")
                                          << QRectF(10, 0, 25.4, 10 * 25.4 / 72);
    // 1000 units span 100 mm, a factor of 0.1, so 100 to 200 becomes 10 to 20. In the next row the
    // viewBox begins at 100, which is taken off first and moves the same path to 0 to 10.
    QTest::newRow("viewBox onto mm width") << QByteArray("width='100mm' height='50mm' viewBox='0 0 1000 500'")
                                           << QByteArray("<path d='M100 100 L200 200'/>") << QRectF(10, 10, 10, 10);
    QTest::newRow("viewBox origin") << QByteArray("width='100mm' height='50mm' viewBox='100 100 1000 500'")
                                    << QByteArray("<path d='M100 100 L200 200'/>") << QRectF(0, 0, 10, 10);
    // With no width or height to scale to, a viewBox unit stays one CSS pixel.
    QTest::newRow("viewBox without size") << QByteArray("viewBox='0 0 10 10'") << QByteArray("<path d='M1 1 L2 2'/>")
                                          << QRectF(px, px, px, px);
    // The right-hand transform acts first: (1, 1) is doubled to (2, 2) and then moved to (12, 22).
    // In the other order it would be (22, 42).
    QTest::newRow("group transform") << kMmRoot
                                     << QByteArray("<g transform='translate(10 20) scale(2)'><path d='M1 1 L2 2'/></g>")
                                     << QRectF(12, 22, 2, 2);
    // The inner group acts before the outer one, so x = 1 becomes 3 and then 13.
    QTest::newRow("nested groups compose") << kMmRoot
                                           << QByteArray("<g transform='translate(10,0)'><g transform='scale(3)'>"
                                                         "<path d='M1 1 L2 2'/></g></g>")
                                           << QRectF(13, 3, 3, 3);
    // The transform stands behind the path data in the tag, so points may not be final before all
    // attributes have been read.
    QTest::newRow("transform after path data") << kMmRoot
                                               << QByteArray("<path d='M1 1 L2 2' transform='translate(5,0)'/>")
                                               << QRectF(6, 1, 1, 1);
    // A quarter turn takes (x, 0) to (0, x), so the horizontal line from 1 to 2 becomes a vertical
    // one with width 0.
    QTest::newRow("rotation") << kMmRoot << QByteArray("<path d='M1 0 L2 0' transform='rotate(90)'/>")
                              << QRectF(0, 1, 0, 1);
    // x becomes 2x + 1 and y becomes 3y + 1: the points (1, 1) and (2, 2) land on (3, 4) and (5,
    // 7).
    QTest::newRow("matrix") << kMmRoot << QByteArray("<path d='M1 1 L2 2' transform='matrix(2 0 0 3 1 1)'/>")
                            << QRectF(3, 4, 2, 3);
    // Two units of the inner viewBox span 20 mm, a factor of 10, and the viewport begins at 10, so
    // the line runs from 10 to 30.
    QTest::newRow("nested viewport") << kMmRoot
                                     << QByteArray("<svg x='10' y='10' width='20' height='20' viewBox='0 0 2 2'>"
                                                   "<path d='M0 0 L2 2'/></svg>")
                                     << QRectF(10, 10, 20, 20);
}

void TestSvgReader::transformsAndUnits()
{
    QFETCH(QByteArray, rootAttributes);
    QFETCH(QByteArray, body);
    QFETCH(QRectF, bounds);

    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument(body, rootAttributes), drawing));
    QVERIFY(!drawing.paths.empty());
    const Bounds b = BoundsOf(drawing);
    // A thousandth of the right edge, and at least 0.001 mm, since the error of float coordinates
    // grows with their size. The rows draw only straight lines, so control points do not widen the
    // measured bounds.
    const double tolerance = 1e-3 * std::max(1.0, bounds.right());
    QVERIFY2(std::fabs(b.minX - bounds.left()) < tolerance, qPrintable(QString::number(b.minX)));
    QVERIFY2(std::fabs(b.minY - bounds.top()) < tolerance, qPrintable(QString::number(b.minY)));
    QVERIFY2(std::fabs(b.maxX - bounds.right()) < tolerance, qPrintable(QString::number(b.maxX)));
    QVERIFY2(std::fabs(b.maxY - bounds.bottom()) < tolerance, qPrintable(QString::number(b.maxY)));
}

void TestSvgReader::undrawnContentIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("defs") << QByteArray("<defs><path id='p' d='M0 0 L50 50'/></defs>");
    QTest::newRow("display attribute") << QByteArray("<g display='none'><path d='M0 0 L50 50'/></g>");
    QTest::newRow("display in style") << QByteArray("<path style='fill:red;display:none' d='M0 0 L50 50'/>");
    QTest::newRow("text") << QByteArray("<text x='0' y='50'>Hello</text>");
    QTest::newRow("image") << QByteArray("<image x='0' y='0' width='50' height='50'/>");
    QTest::newRow("symbol not used") << QByteArray("<symbol id='s'><path d='M0 0 L50 50'/></symbol>");
    // The target does not exist, and in the next row it lies in another document. Neither is an
    // error: the use just draws nothing.
    QTest::newRow("use of nothing") << QByteArray("<use xlink:href='#missing' xmlns:xlink='http://www.w3.org/1999/xlink'/>");
    QTest::newRow("use of a file") << QByteArray("<use href='other.svg#q'/>");
    // A condition that does not hold, here a language that is not matched, hides the element. An
    // extension that is not known does the same in the row below.
    QTest::newRow("failed condition") << QByteArray("<path systemLanguage='xx' d='M0 0 L50 50'/>");
    QTest::newRow("unknown extension") << QByteArray("<path requiredExtensions='urn:x' d='M0 0 L50 50'/>");
    // Only the local name is path. The prefix is bound to another namespace, so names have to be
    // compared together with their namespace.
    QTest::newRow("other namespace") << QByteArray("<x:path xmlns:x='urn:other' d='M0 0 L50 50'/>");
    QTest::newRow("empty viewport") << QByteArray("<svg width='0' height='10'><path d='M0 0 L50 50'/></svg>");
}

// Only the visible path remains: one shape, one path ending at (2, 2).
void TestSvgReader::undrawnContentIsLeftOut()
{
    QFETCH(QByteArray, body);

    SvgDrawing drawing;
    // A visible path is added behind each row's content, so the document always has something to
    // draw, and a reader that stopped at the undrawn part would be noticed too.
    QVERIFY(Read(SvgDocument(body + "<path d='M1 1 L2 2'/>", kMmRoot), drawing));
    QCOMPARE(int(drawing.shapes.size()), 1);
    QCOMPARE(int(drawing.paths.size()), 1);
    const Bounds b = BoundsOf(drawing);
    // The hidden paths in the rows run to (50, 50), so one that was drawn after all would push the
    // bounds past 2.
    QCOMPARE(b.maxX, 2.0f);
    QCOMPARE(b.maxY, 2.0f);
}

void TestSvgReader::unusableFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("this is no drawing");
    // The length is given because the bytes contain zeros, at which a constructor working from a
    // terminator would stop.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("other XML") << QByteArray("<html><body/></html>");
    // A root called svg is not enough when it declares a foreign namespace. A root that declares
    // none is accepted, as readsFromFile() shows.
    QTest::newRow("svg in other namespace") << QByteArray("<svg xmlns='urn:not-svg'><path d='M0 0 L1 1'/></svg>");
    // The path is complete and only the closing tag of the root is absent. The file is still
    // refused as a whole, rather than yielding a part of the drawing.
    QTest::newRow("truncated") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0 L1 1'/>");
    QTest::newRow("unterminated tag") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1");
    QTest::newRow("only declaration") << QByteArray("<?xml version='1.0'?>");
}

void TestSvgReader::unusableFilesAreRefused()
{
    QFETCH(QByteArray, content);

    SvgDrawing drawing;
    // Leftovers from an earlier use must not survive a refusal, or a caller that reuses the
    // drawing would still find the old points in it.
    drawing.points = {1, 2, 3, 4};  // cleared on refusal too
    QVERIFY(!Read(content, drawing));
    QVERIFY(drawing.points.empty());
    QVERIFY(drawing.paths.empty());
    QVERIFY(drawing.shapes.empty());
}

void TestSvgReader::hostileContentIsSurvived_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("pointCounts");

    // Every row ends with the visible path M1 1 L2 2 (4 points), which must survive.
    QTest::newRow("overflowing number") << QByteArray("<path d='M1e999 0 L1 1'/>") << "4";
    // 1e300 fits a double but not a float, so the range has to be checked for the type the points
    // are stored in. The path is dropped as a whole.
    QTest::newRow("number overflowing float") << QByteArray("<path d='M1e300 0 L1 1'/>") << "4";
    // 1e30 by itself fits a float. Only the scaled value, 1e60, does not, so checking the numbers
    // as they are read would not be enough.
    QTest::newRow("overflow through transform") << QByteArray("<path d='M1e30 0 L1 1' transform='scale(1e30)'/>")
                                                << "4";
    QTest::newRow("nan text") << QByteArray("<path d='M nan 0 L1 1'/><path d='M NaN 0 L1 1'/>") << "4";
    // The last lineto has only one coordinate. What comes before the error is kept, one segment
    // and thus 4 points, unlike the rows above whose path vanishes.
    QTest::newRow("unterminated path data") << QByteArray("<path d='M0 0 L10 10 L20'/>") << "4,4";
    QTest::newRow("garbage path data") << QByteArray("<path d='#$%^&amp;*'/>") << "4";
    QTest::newRow("bad lengths") << QByteArray("<rect width='abc' height='-5'/><circle r='-1'/>") << "4";
    // A transform that cannot be parsed is ignored, and the content of the group is still drawn.
    QTest::newRow("bad transform") << QByteArray("<g transform='rotate('><path d='M0 0 L5 5'/></g>") << "4,4";
    QTest::newRow("unknown attribute") << QByteArray("<path data-x='1' d='M0 0 L5 5'/>") << "4,4";
    // Content of an element that is not known is left out with it, whereas an unknown attribute,
    // one row up, changes nothing.
    QTest::newRow("unknown element") << QByteArray("<blob><path d='M0 0 L5 5'/></blob>") << "4";
    // The tags inside the comment are never closed. Taken for elements they would leave the
    // document unfinished and have it refused.
    QTest::newRow("markup in comments") << QByteArray("<!--") + QByteArray("<g>").repeated(5000) + "-->" << "4";
    // Neither the escaped nor the plain angle brackets inside the quotes may end the tag or open a
    // group.
    QTest::newRow("markup in attribute") << QByteArray("<g id='&lt;g&gt; <g> >'><path d='M0 0 L5 5'/></g>") << "4,4";
    QTest::newRow("deep but allowed") << Nested(200, "<path d='M0 0 L5 5'/>") << "4,4";
    // An arc that ends where it starts adds no segment, so nothing is left of this path. In the
    // middle of a path it is skipped and the two lines around it remain, 7 points.
    QTest::newRow("zero-length arc") << QByteArray("<path d='M 0 0 A 5 5 0 0 0 0 0'/>") << "4";
    QTest::newRow("zero-length arc mid-path") << QByteArray("<path d='M 0 0 L5 0 A 5 5 0 0 0 5 0 L5 5'/>") << "7,4";
    // With one radius 0 the arc turns into a straight line to its end point, hence 4 points. An
    // infinite radius in the row below drops the path instead.
    QTest::newRow("zero radius arc is a line") << QByteArray("<path d='M0 0 A 0 5 0 0 0 10 0'/>") << "4,4";
    QTest::newRow("infinite arc radius") << QByteArray("<path d='M0 0 A 1e999 5 0 0 0 10 0'/>") << "4";
    // Each number fits a double, but the scale from 1e-300 to 1e300 would be 1e600, which does
    // not. The inner viewport therefore draws nothing.
    QTest::newRow("huge viewBox") << QByteArray("<svg viewBox='0 0 1e-300 1e-300' width='1e300' height='1e300'>"
                                                "<path d='M0 0 L1 1'/></svg>")
                                  << "4";
}

void TestSvgReader::hostileContentIsSurvived()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, pointCounts);

    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument(body + "<path d='M1 1 L2 2'/>", kMmRoot), drawing));
    QCOMPARE(PointCounts(drawing), pointCounts);
    // The counts alone would not show an infinity or a NaN inside a path that was kept, so every
    // coordinate is checked too.
    for (float v : drawing.points)
        QVERIFY(std::isfinite(v));
}

void TestSvgReader::deepNestingIsRefusedNotCrashed()
{
    SvgDrawing drawing;
    // One group more than the limit is already refused, while 200 levels are accepted in the rows
    // above. The next two documents go far beyond it, closed and unclosed, where a reader that
    // recursed without a limit could run out of stack.
    QVERIFY(!Read(SvgDocument(Nested(kMaxSvgNesting + 1, "<path d='M0 0 L5 5'/>")), drawing));
    QVERIFY(!Read(SvgDocument(Nested(200000, "")), drawing));
    QVERIFY(!Read(QByteArray("<svg>") + QByteArray("<g>").repeated(300000), drawing));
}

void TestSvgReader::readsFromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("drawing.svg"));
    QVERIFY(vectortest::WriteFile(name, "<svg><path d='M0 0 L1 0'/></svg>"));  // no namespace declared

    SvgDrawing drawing;
    // The reader takes the name as bytes, so it is encoded the way Qt encodes names for the file
    // system.
    QVERIFY(ReadSvgDrawing(QFile::encodeName(name).constData(), drawing));
    QCOMPARE(PointCounts(drawing), QStringLiteral("4"));
    // Without size and viewBox a unit is a CSS pixel, so x = 1 lies at 25.4 / 96 mm. The cast
    // gives both sides of the comparison the same type.
    QCOMPARE(BoundsOf(drawing).maxX, float(25.4 / 96));
    QVERIFY(!ReadSvgDrawing(QFile::encodeName(dir.filePath(QStringLiteral("missing.svg"))).constData(), drawing));
    QVERIFY(!ReadSvgDrawing(QFile::encodeName(dir.path()).constData(), drawing));  // a folder
}

// Geometry each row draws, checked on the points that lie on the curves (the
// start and every third point): their bounds, and for round shapes their
// distance from the centre.
void TestSvgReader::drawnGeometry_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<int>("paths");
    QTest::addColumn<double>("radius");  // > 0: every point lies this far from the bounds' centre, within the bounds

    const QByteArray xlink = "xmlns:xlink='http://www.w3.org/1999/xlink' ";
    const double px = 25.4 / 96;
    // The translate of the group and the position of the use add up: x is 10 + 5 = 15 and y is 20.
    QTest::newRow("use of a group with a translate")
        << kMmRoot + " " + xlink
        << QByteArray("<defs><g id='g' transform='translate(10 0)'><rect width='10' height='5'/></g></defs>"
                      "<use xlink:href='#g' x='5' y='20'/>")
        << QRectF(15, 20, 10, 5) << 1 << 0.0;
    // The use's y is applied inside its transform, so 5 is doubled to 10. The referenced path is
    // drawn in its own place as well, from 0 to 10 at y 0, which makes two paths within 20 by 10.
    QTest::newRow("use with its own transform") << kMmRoot
                                                << QByteArray("<path id='p' d='M0 0 L10 0'/>"
                                                              "<use href='#p' transform='scale(2)' y='5'/>")
                                                << QRectF(0, 0, 20, 10) << 2 << 0.0;
    // Ten units of the symbol fill 40 mm, a factor of 4, starting at the position of the use.
    QTest::newRow("symbol with a viewBox")
        << kMmRoot
        << QByteArray("<symbol id='s' viewBox='0 0 10 10'><rect width='10' height='10'/></symbol>"
                      "<use href='#s' x='20' y='30' width='40' height='40'/>")
        << QRectF(20, 30, 40, 40) << 1 << 0.0;
    // Slicing takes the larger factor, 40 / 10 = 4, which makes the content 80 wide and centres it
    // from 0 to 80. The viewport from 20 to 60 cuts off the left and right sides, so the top and
    // bottom edges remain as two separate paths.
    QTest::newRow("symbol sliced to its viewport")  // scaled by 4 and centred: the sides fall outside
        << kMmRoot
        << QByteArray("<symbol id='s' viewBox='0 0 20 10' preserveAspectRatio='xMidYMid slice'>"
                      "<rect width='20' height='10'/></symbol><use href='#s' x='20' y='30' width='40' height='40'/>")
        << QRectF(20, 30, 40, 40) << 2 << 0.0;
    // A switch draws just the first child whose conditions hold: the title is passed over, fr does
    // not match, and the list in the next rectangle does. The last one would match too but comes
    // too late.
    QTest::newRow("switch with two languages")
        << kMmRoot
        << QByteArray("<switch><title>t</title><rect systemLanguage='fr' width='5' height='5'/>"
                      "<rect systemLanguage='de, en-GB' x='10' y='10' width='5' height='5'/>"
                      "<rect x='30' y='30' width='5' height='5'/></switch>")
        << QRectF(10, 10, 5, 5) << 1 << 0.0;
    QTest::newRow("switch falls back") << kMmRoot
                                       << QByteArray("<switch><rect systemLanguage='fr' width='5' height='5'/>"
                                                     "<rect x='30' y='30' width='5' height='5'/></switch>")
                                       << QRectF(30, 30, 5, 5) << 1 << 0.0;
    // The centre lies at (20, 20), 10 from each side of the viewport and about 14.1 from its
    // corners. A radius of 12 falls between the two, so the circle is cut at all four sides and
    // one arc is left towards each corner.
    QTest::newRow("nested viewport clips a circle")  // four arcs round the corners
        << kMmRoot << QByteArray("<svg x='10' y='10' width='20' height='20'><circle cx='10' cy='10' r='12'/></svg>")
        << QRectF(10, 10, 20, 20) << 4 << 12.0;
    QTest::newRow("visible overflow does not clip")
        << kMmRoot << QByteArray("<svg x='10' y='10' width='20' height='20' overflow='visible'>"
                                 "<circle cx='10' cy='10' r='12'/></svg>")
        << QRectF(8, 8, 24, 24) << 1 << 12.0;
    // The page ends at 100, so only the top and left sides remain, each cut at 100. They meet at
    // the corner (90, 90) where the outline starts, and that joins them into one path instead of
    // two.
    QTest::newRow("page clips") << kMmRoot << QByteArray("<rect x='90' y='90' width='20' height='20'/>")
                                << QRectF(90, 90, 10, 10) << 1 << 0.0;
    // 96 units are 25.4 mm, while lengths given in mm keep their size whatever a user unit is.
    QTest::newRow("mm inside user units") << QByteArray()
                                          << QByteArray("<rect x='96' y='0' width='10mm' height='5mm'/>")
                                          << QRectF(25.4, 0, 10, 5) << 1 << 0.0;
    // The font size comes from two groups up: 1em is 20, 0.5em is 10, and with an ex of half an em
    // 2ex is 20 again.
    QTest::newRow("em with inherited font-size")
        << kMmRoot << QByteArray("<g font-size='20'><g><rect x='1em' y='0.5em' width='2ex' height='1em'/></g></g>")
        << QRectF(20, 10, 20, 20) << 1 << 0.0;
    // The percentage refers to the inherited size, 50% of 20, and the element's own lengths
    // already use the result, so 1em is 10.
    QTest::newRow("em of the element's own font-size")
        << kMmRoot << QByteArray("<g font-size='20'><rect x='1em' y='0' width='1em' height='1em' font-size='50%'/></g>")
        << QRectF(10, 0, 10, 10) << 1 << 0.0;
    // On a page of 200 by 100 pixels 10vw is 20 and 10vh is 10. 1rem is the default font size of
    // 16 pixels, and four quarter millimetres make 1 mm.
    QTest::newRow("vw vh rem q") << QByteArray("width='200' height='100'")
                                 << QByteArray("<rect x='10vw' y='10vh' width='1rem' height='4q'/>")
                                 << QRectF(20 * px, 10 * px, 16 * px, 1) << 1 << 0.0;
    // vmin goes by the shorter side of the page and vmax by the longer, 10 and 20 pixels here. A
    // ch counts as half of the 16 pixel font size, so 2ch is 16.
    QTest::newRow("vmin vmax ch") << QByteArray("width='200' height='100'")
                                  << QByteArray("<rect x='10vmin' y='0' width='10vmax' height='2ch'/>")
                                  << QRectF(10 * px, 0, 20 * px, 16 * px) << 1 << 0.0;
    // An automatic radius takes the value of the other one, which turns the ellipse into a circle
    // of radius 10.
    QTest::newRow("auto radius of an ellipse") << kMmRoot << QByteArray("<ellipse cx='50' cy='50' rx='auto' ry='10'/>")
                                               << QRectF(40, 40, 20, 20) << 1 << 10.0;
    // The origin is the centre of the rectangle, so a quarter turn swaps its sides in place: 10 by
    // 4 around (15, 12) becomes 4 by 10, from (13, 7).
    QTest::newRow("transform-origin") << kMmRoot
                                      << QByteArray("<rect x='10' y='10' width='10' height='4' transform='rotate(90)' "
                                                    "transform-origin='15 12'/>")
                                      << QRectF(13, 7, 4, 10) << 1 << 0.0;
    // Scaled first, 10 to 20 becomes 20 to 40, and the shift by 5 then gives 25 to 45.
    QTest::newRow("CSS transform in style")
        << kMmRoot << QByteArray("<rect x='10' y='10' width='10' height='10' style='transform: translate(5px, 5px) scale(2)'/>")
        << QRectF(25, 25, 20, 20) << 1 << 0.0;
    // The rule must find moved among several class names and pass over the comment before it. The
    // second rectangle is hidden by its id, and the rule for rectangles inside a group must not
    // hide the first, which has no group around it.
    QTest::newRow("CSS transform in a sheet")
        << kMmRoot << QByteArray("<style>/* simple selectors */ rect.moved { transform: translate(5px, 5px) } "
                                 "#gone, g rect { display: none }</style>"
                                 "<rect class='big moved' x='10' y='10' width='10' height='10'/>"
                                 "<rect id='gone' width='1' height='1'/>")
        << QRectF(15, 15, 10, 10) << 1 << 0.0;
    // If the sheet's rule won, the rectangle would lie at 30 to 60.
    QTest::newRow("own style wins over the sheet")
        << kMmRoot << QByteArray("<style>rect { transform: scale(3) }</style>"
                                 "<rect style='transform: none' x='10' y='10' width='10' height='10'/>")
        << QRectF(10, 10, 10, 10) << 1 << 0.0;
    // The result shows which centre is meant: turning by half around (50, 50), the middle of the
    // viewBox, takes 0 to 10 into 90 to 100 and 0 to 4 into 96 to 100. Around its own centre the
    // rectangle would not have moved.
    QTest::newRow("CSS rotate in turns with origin keyword")
        << kMmRoot << QByteArray("<rect x='0' y='0' width='10' height='4' style='transform:rotate(0.5turn);"
                                 "transform-origin:center'/>")
        << QRectF(90, 96, 10, 4) << 1 << 0.0;
}

void TestSvgReader::drawnGeometry()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, body);
    QFETCH(QRectF, bounds);
    QFETCH(int, paths);
    QFETCH(double, radius);

    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument(body, root), drawing));
    QCOMPARE(int(drawing.paths.size()), paths);
    Bounds b;
    const QPointF centre = bounds.center();
    for (const SvgPathSpan &path : drawing.paths) {
        const float *p = drawing.PathPoints(path);
        // Points 0, 3, 6 and so on are the ends of the cubic curves. The two between them are
        // control points, which may lie off the outline and would falsify both bounds and radius.
        for (int i = 0; i < path.pointCount; i += 3) {
            b.minX = std::fmin(b.minX, p[2 * i]);
            b.maxX = std::fmax(b.maxX, p[2 * i]);
            b.minY = std::fmin(b.minY, p[2 * i + 1]);
            b.maxY = std::fmax(b.maxY, p[2 * i + 1]);
            if (radius > 0) {
                const double r = std::hypot(p[2 * i] - centre.x(), p[2 * i + 1] - centre.y());
                QVERIFY2(std::fabs(r - radius) < 0.05, qPrintable(QString::number(r)));
            }
        }
    }
    const QRectF got(b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY);
    // A clipped arc or a differently divided circle may have no curve end at its leftmost or
    // topmost point. The bounds are therefore only an outer limit here, and the radius check above
    // does the rest.
    if (radius > 0) {  // the points on a round outline need not meet its extremes
        QVERIFY(bounds.adjusted(-0.05, -0.05, 0.05, 0.05).contains(got));
        return;
    }
    const auto near = [](double a, double e) { return std::fabs(a - e) < 0.05; };
    QVERIFY2(near(got.left(), bounds.left()) && near(got.top(), bounds.top()) && near(got.right(), bounds.right())
                 && near(got.bottom(), bounds.bottom()),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.left()).arg(got.top()).arg(got.right()).arg(got.bottom())));
}

void TestSvgReader::entitiesAreExpandedSafely_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("paths");  // -1: refused
    QTest::addColumn<QString>("message");  // a part of the one message expected, or empty for none

    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 100 100'>";
    // The namespace of the root is itself an entity, so it has to be expanded before the root can
    // be recognised as SVG.
    QTest::newRow("namespace entity")
        << QByteArray("<?xml version='1.0'?>\n<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                      "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' [\n"
                      "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n  <!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n]>\n"
                      "<svg xmlns='&ns_svg;' xmlns:xlink='&ns_xlink;' width='100mm' height='100mm' viewBox='0 0 100 100'>"
                      "<path d='M1 1 L2 2'/></svg>")
        << 1 << QString();
    // The value contains line breaks, which must count as blanks between the path commands once it
    // stands in the attribute.
    QTest::newRow("entity over several lines")
        << QByteArray("<!DOCTYPE svg [<!ENTITY d 'M1 1\n  L5 5\n  L9 1'>]>") + svg + "<path d='&d;'/></svg>" << 1
        << QString();
    // The entity holds markup, so its text has to be parsed as elements. The path and the
    // rectangle in it make two paths.
    QTest::newRow("entity of elements")
        << QByteArray("<!DOCTYPE svg [<!ENTITY shapes '<path d=\"M1 1 L2 2\"/><rect width=\"3\" height=\"3\"/>'>]>") + svg
               + "&shapes;</svg>"
        << 2 << QString();
    // The value contains the same quote that encloses the attribute. Pasted in as raw text it
    // would end the id too early and break the tag.
    QTest::newRow("quote in an attribute entity")
        << QByteArray("<!DOCTYPE svg [<!ENTITY q \"1' 1\">]>") + svg + "<path id='&q;' d='M1 1 L2 2'/></svg>" << 1
        << QString();
    QTest::newRow("entity within an entity")
        << QByteArray("<!DOCTYPE svg [<!ENTITY a 'M1 1'><!ENTITY b '&a; L2 2'>]>") + svg + "<path d='&b;'/></svg>" << 1
        << QString();
    // The id comes out as a<x, from the redeclared lt and the entity n. The use asks for the same
    // name spelled differently, and the second path proves that it was found.
    QTest::newRow("predefined entity declared")
        << QByteArray("<!DOCTYPE svg [<!ENTITY lt '&#38;#60;'><!ENTITY n 'x'>]>") + svg
               + "<path id='a&lt;&n;' d='M1 1 L2 2'/><use href='#a&lt;x'/></svg>"
        << 2 << QString();
    // The reference is left out and named in a message, but the rest of the document is still
    // drawn, so this is no refusal.
    QTest::newRow("external entity is not read")
        << QByteArray("<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>") + svg
               + "<desc>&x;</desc><path d='M1 1 L2 2'/></svg>"
        << 1 << QStringLiteral("external entity &x;");
    QTest::newRow("self reference")
        << QByteArray("<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '&a;'>]>") + svg + "<desc>&a;</desc></svg>" << -1
        << QStringLiteral("refers to itself");
    QByteArray laughs = "<!ENTITY a0 'xxxxxxxxxx'>";
    // Each entity repeats the one before it ten times, so a7 would stand for 10 * 10 to the power
    // of 7, or a hundred million, characters from a document of very small size.
    for (int i = 1; i < 8; ++i)
        laughs += "<!ENTITY a" + QByteArray::number(i) + " '" + ("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "'>";
    QTest::newRow("billion laughs") << "<!DOCTYPE svg [" + laughs + "]>" + svg + "<desc>&a7;</desc></svg>" << -1
                                    << QStringLiteral("expand to more than");
    QByteArray deep = "<!ENTITY e0 'M1 1 L2 2'>";
    // Each entity holds just one reference, so e11 would expand to a short path. Only the depth of
    // the chain can be the reason for the refusal, not the amount of text.
    for (int i = 1; i < 12; ++i)
        deep += "<!ENTITY e" + QByteArray::number(i) + " '&e" + QByteArray::number(i - 1) + ";'>";
    QTest::newRow("nested too deep") << "<!DOCTYPE svg [" + deep + "]>" + svg + "<path d='&e11;'/></svg>" << -1
                                     << QStringLiteral("nested more than");
}

void TestSvgReader::entitiesAreExpandedSafely()
{
    QFETCH(QByteArray, document);
    QFETCH(int, paths);
    QFETCH(QString, message);

    SvgDrawing drawing;
    // A count of -1 means that reading must fail, and the next line then expects a drawing without
    // paths.
    QCOMPARE(Read(document, drawing), paths >= 0);
    QCOMPARE(int(drawing.paths.size()), std::max(paths, 0));
    if (message.isEmpty()) {
        QVERIFY(drawing.messages.empty());
    } else {
        QCOMPARE(int(drawing.messages.size()), 1);
        QVERIFY2(QString::fromStdString(drawing.messages[0]).contains(message), drawing.messages[0].c_str());
    }
}

void TestSvgReader::referenceCycleIsLeftOutWithMessage()
{
    SvgDrawing drawing;
    QVERIFY(Read(SvgDocument("<g id='a'><path d='M1 1 L2 2'/><use href='#b'/></g>"
                             "<g id='b'><use href='#a'/></g><use href='#self' id='self'/><path d='M5 5 L6 6'/>",
                             kMmRoot),
                 drawing));
    // a draws its path, and once more through b until the use that closes the
    // cycle; b draws a's path once; the use of itself adds nothing.
    QCOMPARE(PointCounts(drawing), QStringLiteral("4,4,4,4"));
    // How often the cycle is reported is left open; what counts is that it is mentioned and that
    // nothing else is complained about.
    QVERIFY(!drawing.messages.empty());
    for (const std::string &m : drawing.messages)
        QVERIFY2(QString::fromStdString(m).contains(QLatin1String("cycle")), m.c_str());
}

void TestSvgReader::boundsRefuseWithMessage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // Levels of groups that each use the level below ten times.
    const auto levels = [](int count, const QByteArray &base) {
        // The base is what the lowest group contains. Empty, as in the row below, it leaves the
        // number of uses as the thing that grows, 10 to the power of 6 at the bottom level,
        // without adding a point to the drawing.
        QByteArray defs = "<defs><g id='l0'>" + base + "</g>";
        for (int i = 1; i <= count; ++i)
            defs += "<g id='l" + QByteArray::number(i) + "'>"
                + ("<use href='#l" + QByteArray::number(i - 1) + "'/>").repeated(10) + "</g>";
        return defs + "</defs><use href='#l" + QByteArray::number(count) + "'/>";
    };
    QTest::newRow("uses") << levels(6, QByteArray()) << QStringLiteral("more than 100000 times");
    // The point bound follows the machine's memory: a drawing may take a
    // quarter of it, at 64 bytes a point, never fewer than 4 M points.
    QCOMPARE(MaxSvgPointsFor(0), kMinSvgPoints);
    // A quarter of the memory at 64 bytes a point means dividing by 256. 512 MB would allow only
    // about 2 million points, so the lower limit applies.
    QCOMPARE(MaxSvgPointsFor(512ull << 20), kMinSvgPoints);
    // 8 GB divided by 256 gives 33554432 points, between the lower and the upper limit, so the
    // plain rule shows.
    QCOMPARE(MaxSvgPointsFor(8ull << 30), long((8ull << 30) / 256));
    // However much memory is reported, the bound stops at 2 to the power of 30, which still fits a
    // 32-bit long.
    QCOMPARE(MaxSvgPointsFor(~0ull), long(1) << 30);
    QVERIFY(MaxSvgPoints() >= kMinSvgPoints);
}

void TestSvgReader::boundsRefuseWithMessage()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    SvgDrawing drawing;
    QVERIFY(!Read(SvgDocument(body, kMmRoot), drawing));
    // A refusal for size must not leave a half-built drawing behind, and it gives one reason only.
    QVERIFY(drawing.points.empty());
    QCOMPARE(int(drawing.messages.size()), 1);
    QVERIFY2(QString::fromStdString(drawing.messages[0]).contains(message), drawing.messages[0].c_str());
}

// The drawing made of a tracer's polygons is the one the reader makes of the
// document the tracer writes of them, every float bit for bit: rounding to
// the written digits, the page mapping of odd page sizes, clipping at the
// page's edges, repeated and lone points.
void TestSvgReader::tracedPolygonsAreTheirDocumentAsRead_data()
{
    QTest::addColumn<QList<QPolygonF>>("polygons");
    QTest::addColumn<QSize>("page");
    // Sides of 7 and 13 do not divide evenly, so a page mapping computed in a different order of
    // steps could already differ in the last bit.
    QTest::newRow("box on an odd page") << QList<QPolygonF>{Box(1, 1, 3, 4)} << QSize(7, 13);
    // 0.1234565 has its 5 in the seventh significant digit, one past the six that are written, so
    // the way of rounding decides. The page is large enough to keep all the points on it.
    QTest::newRow("digits near ties, below 1 and five whole digits")
        << QList<QPolygonF>{QPolygonF({{0.1234565, 2.0000005}, {12345.65, 99999.95}, {1e-7, 0.5},
                                       {33.333335, 7.7777775}, {0.1234565, 2.0000005}})}
        << QSize(100000, 100000);
    // The outline of the first box runs from -0.5 to 5 and so lies wholly outside the 4 by 4 page;
    // the second box lies wholly inside.
    QTest::newRow("beyond the page's edges") << QList<QPolygonF>{Box(-0.5, -0.5, 5, 5), Box(1, 1, 2, 2)} << QSize(4, 4);
    // 1.0000001 and 1.0000002 are both written as 1, so two different points become one in the
    // document. The direct way has to round before it compares neighbours to arrive at the same
    // path.
    QTest::newRow("points that round to one")
        << QList<QPolygonF>{QPolygonF({{1.0000001, 2}, {1.0000002, 2}, {3, 2}, {3, 4}, {1.0000001, 2}})} << QSize(9, 9);
    // One polygon has a single point, and another has two that round to the same one, so neither
    // has any length. The vector type is spelled out to make clear that the braces hold a list of
    // points.
    QTest::newRow("lone points") << QList<QPolygonF>{QPolygonF(QVector<QPointF>{{2, 2}}), QPolygonF(QVector<QPointF>{{2, 2}, {2.0000001, 2}}),
                                                      Box(1, 1, 2, 3)}
                                 << QSize(5, 5);
    QTest::newRow("no polygons, no page") << QList<QPolygonF>{} << QSize();
    QTest::newRow("polygons without a page") << QList<QPolygonF>{Box(1, 1, 30, 3)} << QSize();
    QList<QPolygonF> many;
    // The remainders scatter the starting points over 320 by 95. With up to 3.2 added in x and 5.5
    // in y, all polygons stay within the 333 by 101 page.
    for (int i = 0; i < 60; ++i) {
        const double x = std::fmod(i * 17.3205080757, 320), y = std::fmod(i * 7.0710678118, 95);
        many << QPolygonF({{x, y}, {x + 3.1415926, y + 0.2718281}, {x + 1.4142135, y + 5.5}, {x, y}});
    }
    QTest::newRow("many polygons on a wide page") << many << QSize(333, 101);
    // Every count of decimals the six digits keep, signs, and values that
    // round up into the next power of ten (9.999996, 99999.96).
    QList<QPolygonF> random;
    // A fixed seed gives the same numbers on every run with the same standard library, so a
    // failing coordinate can be found again.
    std::mt19937_64 engine(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        QPolygonF polygon;
        for (int k = 0; k < 50; ++k) {
            const auto coordinate = [&] {
                // A random exponent between 0 and 5 spreads the values evenly over one to five
                // whole digits. Drawn evenly from 0 to 100000, nearly all of them would have five.
                const double magnitude = std::pow(10.0, 5 * unit(engine));
                // Every tenth point takes the largest double below 1, 10, 100, 1000 or 10000.
                // Rounded to six digits it gains a whole digit, which changes how many decimals
                // are written.
                const double value = k % 10 == 0 ? std::nextafter(std::pow(10.0, int(5 * unit(engine))), 0) : magnitude;
                // About one value in ten is negative and lies off the page, so clipping is
                // exercised along with the rounding.
                return unit(engine) < 0.1 ? -value : value;
            };
            polygon << QPointF(coordinate(), coordinate());
        }
        random << polygon;
    }
    QTest::newRow("a hundred thousand random coordinates") << random << QSize(100000, 100000);
}

void TestSvgReader::tracedPolygonsAreTheirDocumentAsRead()
{
    QFETCH(QList<QPolygonF>, polygons);
    QFETCH(QSize, page);
    SvgDrawing read, made;
    // The same polygons go both ways: written as a document and read back, and turned into a
    // drawing directly. A change to the rounding, the page mapping or the clipping on one side
    // alone shows up as a difference.
    QVERIFY(Read(TracerDocument(polygons, page), read));
    QVERIFY(MakeTracedDrawing(AsPagePolygons(polygons, page), made));
    // Two empty drawings would be equal, so the reader must have found something unless there was
    // nothing to draw.
    QVERIFY(!read.paths.empty() || polygons.isEmpty());
    const QString difference = drawingcompare::Difference(made, read);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The reader needs no widgets and no display, so a core application is enough, and the test also
// runs where there is no screen.
QTEST_GUILESS_MAIN(TestSvgReader)
#include "test_svgreader.moc"
