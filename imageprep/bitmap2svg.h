#pragma once
// Outline tracer: traces the dark areas of a black/white picture with QxPotrace
// and writes them as an SVG drawing of closed polygons in the picture's pixel
// coordinates, with the whole picture as its view box (no size; a drawing
// without polygons has no view box either). Used once per job: TraceImage, then
// SaveSvg. Nothing is reported: an unreadable picture or a failed trace gives a
// drawing without polygons; a file that cannot be created is left unwritten.
// GUI thread only; never shown.

#include "imageprep/qxpotrace.h"

#include <QImage>
#include <QString>
#include <QWidget>

class Bitmap2Svg : public QWidget {
    Q_OBJECT
public:
    explicit Bitmap2Svg(QWidget *parent = nullptr);

    void TraceImage(QString path);
    void SaveSvg(QString path);

private:
    QImage image;
    QxPotrace tracer;
};
