#pragma once
// The toolpath preview's view: a picture of the 170 x 200 mm work area (as the
// G-code preview draws it) under a one-line caption, shown in millimetres like
// the workspace, and zoomed with the wheel about the cursor and panned by
// dragging as the workspace view is. Zoomed out, it shows the picture from
// copies averaged down by 2, 4, 8, ..., so that thin lines and fine raster rows
// keep their tone instead of flickering into stripes. It only shows what it is given; the
// drawing is done elsewhere (workspace/toolpathpreview.h). GUI thread only.

#include <QWidget>

class Graph;
class QGraphicsScene;
class QImage;
class QLabel;
class ToolpathPictureItem;

class ToolpathView : public QWidget {
    Q_OBJECT
public:
    explicit ToolpathView(QWidget *parent = nullptr);

    // Shows `picture`, each pixel `pixelMm` wide, with `caption` above it.
    void ShowPicture(const QImage &picture, double pixelMm, const QString &caption);

    QString Caption() const;
    Graph *View() const { return view; }
    // The picture shown, in scene millimetres (empty before the first).
    QRectF PictureRect() const;

private:
    QLabel *caption;
    QGraphicsScene *scene;
    Graph *view;
    ToolpathPictureItem *item;
};
