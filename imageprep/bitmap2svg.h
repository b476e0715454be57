#pragma once
// Outline tracer: traces the dark areas of a black/white picture with QxPotrace
// and writes them as an SVG drawing of closed polygons in the picture's pixel
// coordinates, with the whole picture as its view box (no size; a drawing
// without polygons has no view box either). Used once per job: TraceImage, then
// SaveSvg. An unreadable picture or a failed trace gives a drawing without
// polygons; SaveSvg writes the file whole or not at all, and answers false,
// with the reason in `error` (a full disk named as such), when it cannot.
// Made and destroyed on the GUI thread (it is a widget, never shown); TraceImage
// and SaveSvg touch no widget state and may run on another thread.

#include "imageprep/qxpotrace.h"

#include <QImage>
#include <QPolygonF>
#include <QVector>
#include <QSize>
#include <QString>
#include <QWidget>

class Bitmap2Svg : public QWidget {
    Q_OBJECT
public:
    explicit Bitmap2Svg(QWidget *parent = nullptr);

    void TraceImage(QString path);
    // Traces a picture at hand (the same as tracing its black/white file).
    void TraceImage(const QImage &picture);
    // Const: other threads may read the trace meanwhile (a non-const loop over
    // the paths would write even an empty vector's data pointer).
    bool SaveSvg(QString path, QString *error = nullptr) const;

    // The drawing's page in pixels, its view box: the picture's size, or an
    // empty size when the trace found no outlines.
    QSize Page() const;
    // The paths of the drawing in page pixels, in the order they are written,
    // each point as written before its rounding to six significant digits: a
    // boundary, then its holes; the first point repeated at the end, a point
    // equal to the one before left out.
    const QVector<QPolygonF> &Paths() const;

private:
    QImage image;
    QVector<QPolygonF> paths;
    QxPotrace tracer;
};
