// Outline tracing: QxPotrace's polygons (outlines with holes, pixel
// coordinates, y downwards) and the SVG that Bitmap2Svg writes from them.
#include "common/picturefile.h"
#include "imageprep/bitmap2svg.h"
#include "imageprep/qxpotrace.h"
#include "imageprep/threshold.h"
#include "testpictures.h"
#include "vector/svgreader.h"
#include "workingfolder.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// A black ring centred at (cx, cy) on white.
QImage Ring(int w, int h, int cx, int cy, int outer, int inner)
{
    QImage image = Filled(w, h, qRgb(255, 255, 255));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= outer * outer && d2 > inner * inner)
                image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return image;
}

// Names of the SVG elements below the root, counted, plus title and description.
struct SvgSummary {
    QString title, description;
    int drawingElements = 0; // polygon, path, polyline, line, rect, circle, ellipse
    QStringList fillRules;   // of each drawing element
    QList<QPolygonF> outlines; // points of each path's d attribute
    bool wellFormed = false;
    bool hasSize = false;
    bool hasViewBox = false;
};

SvgSummary ReadSvg(const QString &path)
{
    SvgSummary s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return s;
    QXmlStreamReader xml(&file);
    const QStringList drawing = {"polygon", "path", "polyline", "line", "rect", "circle", "ellipse"};
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("svg")) {
            s.hasSize = xml.attributes().hasAttribute(QStringLiteral("width"));
            s.hasViewBox = xml.attributes().hasAttribute(QStringLiteral("viewBox"));
        } else if (name == QLatin1String("title")) {
            s.title = xml.readElementText();
        } else if (name == QLatin1String("desc")) {
            s.description = xml.readElementText();
        } else if (drawing.contains(name)) {
            ++s.drawingElements;
            s.fillRules << xml.attributes().value(QStringLiteral("fill-rule")).toString();
            // Qt writes a polygon of real coordinates as "M x,y L x,y ...".
            QPolygonF outline;
            const QStringList numbers = xml.attributes().value(QStringLiteral("d")).toString()
                                            .split(QRegularExpression(QStringLiteral("[MLZ, ]+")),
                                                   Qt::SkipEmptyParts);
            for (int i = 0; i + 1 < numbers.size(); i += 2)
                outline << QPointF(numbers[i].toDouble(), numbers[i + 1].toDouble());
            s.outlines << outline;
        }
    }
    s.wellFormed = !xml.hasError();
    return s;
}

QRectF Bounds(const QPolygonF &p)
{
    return p.boundingRect();
}

// The drawing as the tracer wrote it through QSvgGenerator and QPainter before
// it wrote its text directly: the reference the direct writer is held to.
void SaveThroughGenerator(const QxPotrace &tracer, const QSize &page, const QString &path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setTitle(QStringLiteral("Quorrin Svg Generate"));
    generator.setDescription(QStringLiteral("An SVG drawing created by the SVG Generator Provide by quorrin."));
    if (!tracer.polygons().isEmpty())
        generator.setViewBox(QRect(QPoint(0, 0), page));
    QPainter painter(&generator);
    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QxPotrace::Polygon &polygon : tracer.polygons()) {
        painter.drawPolygon(polygon.boundary, Qt::OddEvenFill);
        for (const QPolygonF &hole : polygon.holes)
            painter.drawPolygon(hole, Qt::OddEvenFill);
    }
}

// Black discs, rings and text drawn smoothly on a coloured, partly transparent
// ground: grey edges for the threshold to decide.
QImage Scene(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(200, 180, 60, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, w / 4, h / 4, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(Qt::black, 5));
    painter.setBrush(QColor(30, 30, 90));
    for (int i = 0; i < 12; ++i)
        painter.drawEllipse(QPointF(20 + i * 37 % (w - 40), 25 + i * 53 % (h - 50)), 8 + i % 5 * 3, 6 + i % 4 * 4);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
    painter.drawText(QRect(0, h / 2, w, h / 2), Qt::AlignCenter, QStringLiteral("Kestrova 17"));
    return image;
}

// Every path of one drawing, as the vector converter reads it.
SvgDrawing Converted(const QString &path)
{
    SvgDrawing drawing;
    if (!ReadSvgDrawing(QFile::encodeName(path).constData(), drawing))
        drawing.Clear();
    return drawing;
}

// Where two readings of a drawing differ (empty when they agree within `tolerance`).
QString ContourDifference(const SvgDrawing &a, const SvgDrawing &b, double tolerance)
{
    if (a.paths.size() != b.paths.size())
        return QStringLiteral("%1 paths against %2").arg(a.paths.size()).arg(b.paths.size());
    if (a.hasPage != b.hasPage || a.page.width != b.page.width || a.page.height != b.page.height)
        return QStringLiteral("another page");
    for (std::size_t i = 0; i < a.paths.size(); ++i) {
        const SvgPathSpan &p = a.paths[i], &q = b.paths[i];
        if (p.pointCount != q.pointCount || p.closed != q.closed)
            return QStringLiteral("path %1: %2 points against %3").arg(i).arg(p.pointCount).arg(q.pointCount);
        for (int k = 0; k < 2 * p.pointCount; ++k) {
            const double d = std::abs(double(a.PathPoints(p)[k]) - double(b.PathPoints(q)[k]));
            if (d > tolerance)
                return QStringLiteral("path %1, coordinate %2: %3 apart").arg(i).arg(k).arg(d);
        }
    }
    return QString();
}

// The path data of every path of a drawing, as text.
QStringList PathData(const QString &path)
{
    QStringList data;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return data;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("path"))
            data << xml.attributes().value(QStringLiteral("d")).toString();
    }
    return data;
}

QImage Rendered(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

int SummedOutlines(const QxPotrace &tracer)
{
    int n = 0;
    for (const QxPotrace::Polygon &polygon : tracer.polygons())
        n += 1 + polygon.holes.size();
    return n;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TracingTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void ringGivesOneOutlineWithOneHole()
    {
        QxPotrace tracer;
        tracer.setBezierPrecision(10);
        QVERIFY(tracer.trace(Ring(200, 160, 120, 70, 50, 30)));
        QCOMPARE(tracer.polygons().size(), 1);
        const QxPotrace::Polygon &ring = tracer.polygons().first();
        QCOMPARE(ring.holes.size(), 1);
        // Pixel coordinates, y downwards: the outline surrounds (120, 70).
        const QRectF outer = Bounds(ring.boundary);
        QVERIFY2(qAbs(outer.center().x() - 120.5) < 1.0, qPrintable(QString::number(outer.center().x())));
        QVERIFY2(qAbs(outer.center().y() - 70.5) < 1.0, qPrintable(QString::number(outer.center().y())));
        QVERIFY(qAbs(outer.width() - 101) < 3.0);
        const QRectF hole = Bounds(ring.holes.first());
        QVERIFY(qAbs(hole.width() - 61) < 3.0);
        QVERIFY(outer.contains(hole));
        // Curves are flattened finely: many points on a smooth circle.
        QVERIFY(ring.boundary.size() > 30);
    }

    void islandInsideHoleIsItsOwnPolygon()
    {
        QImage image = Ring(200, 200, 100, 100, 80, 50);
        for (int y = 90; y < 110; ++y)
            for (int x = 90; x < 110; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        QxPotrace tracer;
        QVERIFY(tracer.trace(image));
        QCOMPARE(tracer.polygons().size(), 2);
        QCOMPARE(tracer.polygons()[0].holes.size(), 1);
        QCOMPARE(tracer.polygons()[1].holes.size(), 0);
        const QRectF island = Bounds(tracer.polygons()[1].boundary);
        QVERIFY(qAbs(island.left() - 90) < 1.0 && qAbs(island.bottom() - 110) < 1.0);
    }

    void precisionSetsPointsPerCurve()
    {
        const QImage ring = Ring(120, 120, 60, 60, 40, 20);
        QxPotrace coarse, fine;
        coarse.setBezierPrecision(2);
        fine.setBezierPrecision(20);
        QVERIFY(coarse.trace(ring) && fine.trace(ring));
        QVERIFY(fine.polygons().first().boundary.size() > 5 * coarse.polygons().first().boundary.size());
    }

    void lightOrTransparentPictureHasNoPolygons()
    {
        QxPotrace tracer;
        QVERIFY(tracer.trace(Filled(50, 40, qRgb(255, 255, 255))));
        QVERIFY(tracer.polygons().isEmpty());
        QImage clear(50, 40, QImage::Format_ARGB32);
        clear.fill(0x00000000u); // transparent black reads as white
        QVERIFY(tracer.trace(clear));
        QVERIFY(tracer.polygons().isEmpty());
        QVERIFY(!tracer.trace(QImage()));
    }

    void failedTraceDropsEarlierPolygons()
    {
        QxPotrace tracer;
        QVERIFY(tracer.trace(Ring(80, 80, 40, 40, 30, 10)));
        QVERIFY(!tracer.polygons().isEmpty());
        QVERIFY(!tracer.trace(QImage()));
        QVERIFY(tracer.polygons().isEmpty());
    }

    void whitePictureGivesSvgWithoutDrawing()
    {
        QVERIFY(Filled(64, 48, qRgb(255, 255, 255)).save(QStringLiteral("black_white.jpg"), "JPEG", 100));
        Bitmap2Svg tracer;
        tracer.TraceImage(QStringLiteral("./black_white.jpg"));
        tracer.SaveSvg(QStringLiteral("black_white.svg"));
        const SvgSummary svg = ReadSvg(QStringLiteral("black_white.svg"));
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.title, QStringLiteral("Quorrin Svg Generate"));
        QCOMPARE(svg.description,
                 QStringLiteral("An SVG drawing created by the SVG Generator Provide by quorrin."));
        QCOMPARE(svg.drawingElements, 0);
        QVERIFY(!svg.hasSize);
        QVERIFY(!svg.hasViewBox);
    }

    void unreadablePictureGivesEmptyDrawing()
    {
        Bitmap2Svg tracer;
        tracer.TraceImage(QStringLiteral("./nothing.jpg"));
        tracer.SaveSvg(QStringLiteral("out.svg"));
        const SvgSummary svg = ReadSvg(QStringLiteral("out.svg"));
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.drawingElements, 0);
    }

    void ringGivesTwoClosedEvenOddOutlinesInPixelCoordinates()
    {
        // A ring near the top-left corner: y downwards means small y values.
        QVERIFY(Ring(300, 200, 60, 50, 40, 20).save(QStringLiteral("black_white.jpg"), "JPEG", 100));
        Bitmap2Svg tracer;
        tracer.TraceImage(QStringLiteral("./black_white.jpg"));
        tracer.SaveSvg(QStringLiteral("black_white.svg"));
        const SvgSummary svg = ReadSvg(QStringLiteral("black_white.svg"));
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.drawingElements, 2);
        QCOMPARE(svg.fillRules, QStringList({"evenodd", "evenodd"}));
        for (const QPolygonF &outline : svg.outlines) {
            QVERIFY(outline.size() > 30);
            QCOMPARE(outline.first(), outline.last()); // closed
            // Every point lies within the ring's box (20 ... 101, 10 ... 91).
            const QRectF box = outline.boundingRect();
            QVERIFY2(box.left() >= 19 && box.right() <= 102 && box.top() >= 9 && box.bottom() <= 92,
                     qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.left()).arg(box.top())
                                    .arg(box.right()).arg(box.bottom())));
        }
        QVERIFY(svg.outlines[0].boundingRect().contains(svg.outlines[1].boundingRect()));

        QFile file(QStringLiteral("black_white.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QLatin1String("fill=\"none\" stroke=\"#000000\"")));
        QVERIFY(text.contains(QLatin1String("stroke-width=\"2\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"")));
    }

    // The drawing written directly converts to the contours, page and picture
    // the drawing written through QSvgGenerator did.
    void directDrawingConvertsAsGeneratorDrawing_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("ring") << Ring(300, 200, 60, 50, 40, 20);
        QTest::newRow("scene thresholded") << ThresholdImage(Scene(320, 240), 128);
        QTest::newRow("white") << Filled(64, 48, qRgb(255, 255, 255));
        // Coordinates below 1 and up to five whole digits.
        QImage wide = Filled(12000, 40, qRgb(255, 255, 255));
        QPainter(&wide).fillRect(QRect(0, 0, 11990, 6), Qt::black);
        QPainter(&wide).drawEllipse(QRect(10500, 10, 1400, 28));
        QTest::newRow("wide, edge to edge") << ThresholdImage(wide, 128);
    }

    void directDrawingConvertsAsGeneratorDrawing()
    {
        QFETCH(QImage, picture);
        Bitmap2Svg tracer;
        tracer.TraceImage(picture);
        QVERIFY(tracer.SaveSvg(QStringLiteral("direct.svg")));
        QxPotrace reference;
        reference.setBezierPrecision(10);
        QVERIFY(reference.trace(picture));
        SaveThroughGenerator(reference, picture.size(), QStringLiteral("generator.svg"));

        const SvgDrawing direct = Converted(QStringLiteral("direct.svg"));
        const SvgDrawing generator = Converted(QStringLiteral("generator.svg"));
        QCOMPARE(direct.paths.size(), size_t(SummedOutlines(reference)));
        const QString difference = ContourDifference(direct, generator, 0.01);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Closer still: the same numbers, written as Qt writes them.
        QCOMPARE(PathData(QStringLiteral("direct.svg")), PathData(QStringLiteral("generator.svg")));
        // The page the workspace and the placement take: the renderer's default size.
        const QSvgRenderer shown(QStringLiteral("direct.svg"));
        QVERIFY(shown.isValid());
        QCOMPARE(shown.defaultSize(), QSvgRenderer(QStringLiteral("generator.svg")).defaultSize());
        QCOMPARE(shown.defaultSize(), tracer.Page().isEmpty() ? QSize(0, 0) : picture.size());
        if (!tracer.Page().isEmpty())
            QCOMPARE(Rendered(QStringLiteral("direct.svg"), picture.size()),
                     Rendered(QStringLiteral("generator.svg"), picture.size()));
    }

    // The thresholded picture traced as it is in memory gives the outlines its
    // black/white JPEG (as the editor writes it) gives.
    void pictureInMemoryTracesAsItsJpeg_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("ring") << ThresholdImage(Ring(300, 200, 60, 50, 40, 20), 128);
        QTest::newRow("scene at 128") << ThresholdImage(Scene(320, 240), 128);
        QTest::newRow("scene at 40") << ThresholdImage(Scene(320, 240), 40);
        QTest::newRow("scene at 230") << ThresholdImage(Scene(320, 240), 230);
    }

    void pictureInMemoryTracesAsItsJpeg()
    {
        QFETCH(QImage, picture);
        QVERIFY(PictureFile::Write(picture, QStringLiteral("black_white.jpg"), "JPEG", 100));
        Bitmap2Svg fromFile, fromMemory;
        fromFile.TraceImage(QStringLiteral("./black_white.jpg"));
        fromMemory.TraceImage(picture);
        QVERIFY(fromFile.SaveSvg(QStringLiteral("file.svg")));
        QVERIFY(fromMemory.SaveSvg(QStringLiteral("memory.svg")));
        QCOMPARE(fromMemory.Page(), fromFile.Page());
        QVERIFY(!Converted(QStringLiteral("memory.svg")).paths.empty());
        QCOMPARE(ReadAll(QStringLiteral("memory.svg")), ReadAll(QStringLiteral("file.svg")));
    }

    void unwritableDrawingIsTold()
    {
        Bitmap2Svg tracer;
        tracer.TraceImage(Ring(80, 80, 40, 40, 30, 10));
        QString error;
        QVERIFY(!tracer.SaveSvg(QStringLiteral("no-such-folder/out.svg"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TracingTest)
#include "test_tracing.moc"
