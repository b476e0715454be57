#include "imageprep/bitmap2svg.h"

#include "imageprep/imagefile.h"

#include <QDebug>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>

Bitmap2Svg::Bitmap2Svg(QWidget *parent) : QWidget(parent) {}

void Bitmap2Svg::TraceImage(QString path)
{
    image = ReadImageByContent(path);
    tracer.setBezierPrecision(10);
    tracer.trace(image);
}

void Bitmap2Svg::SaveSvg(QString path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setTitle(tr("Quorrin Svg Generate"));
    generator.setDescription(tr("An SVG drawing created by the SVG Generator Provide by quorrin."));
    // The page is the whole picture, so the drawing is placed and burnt at the
    // picture's size, wherever the traced outlines lie within it. A trace
    // without outlines keeps no page: there is nothing to place.
    if (!image.isNull() && !tracer.polygons().isEmpty())
        generator.setViewBox(QRect(QPoint(0, 0), image.size()));
    qDebug() << "relution is :" << generator.resolution();

    QPainter painter;
    if (!painter.begin(&generator))
        return;
    // A cosmetic pen is written as a non-scaling stroke: the outline shows two
    // screen pixels wide at any zoom, whatever the picture's resolution (in
    // picture pixels, a small picture's outline would be millimetres wide and a
    // large one's too thin to see). The G-code follows the paths only.
    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QxPotrace::Polygon &polygon : tracer.polygons()) {
        painter.drawPolygon(polygon.boundary, Qt::OddEvenFill);
        for (const QPolygonF &hole : polygon.holes)
            painter.drawPolygon(hole, Qt::OddEvenFill);
    }
    painter.end();
}
