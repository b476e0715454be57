// Outline tracing: QxPotrace's polygons (outlines with holes, pixel
// coordinates, y downwards) and the SVG that Bitmap2Svg writes from them.
#include "imageprep/bitmap2svg.h"
#include "imageprep/qxpotrace.h"
#include "testpictures.h"
#include "workingfolder.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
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
};

QTEST_MAIN(TracingTest)
#include "test_tracing.moc"
