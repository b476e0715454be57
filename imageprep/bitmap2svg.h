#pragma once
// Outline tracer: traces the dark areas of a black/white picture into an SVG
// drawing of closed polygons in the picture's pixel coordinates.

#include <QString>
#include <QWidget>

class Bitmap2Svg : public QWidget {
    Q_OBJECT
public:
    explicit Bitmap2Svg(QWidget *parent = nullptr);

    void TraceImage(QString path);
    void SaveSvg(QString path);
};
