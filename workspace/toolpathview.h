#pragma once
// The toolpath preview's view: a picture of the 170 x 200 mm work area (as the
// G-code preview draws it) under a one-line caption, shown in millimetres like
// the workspace, and zoomed with the wheel about the cursor and panned by
// dragging as the workspace view is. The work area's border is drawn over
// the picture. Zoomed out, it shows the picture from copies reduced by 2, 4,
// 8, ...: a raster job's copies are averaged, so that fine rows keep their
// tone instead of flickering into stripes; a line job's copies keep the
// darkest pixel of each block and are never shown below one screen pixel per
// pixel, so that every burnt line stays at least one screen pixel wide and
// dark. The view never asks for more room than the window gives it (the
// caption wraps). It only shows what it is given; the drawing is done
// elsewhere (workspace/toolpathpreview.h). GUI thread only.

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

    // How a picture is reduced for zoomed-out views.
    enum class Reduction { Tone, Lines };

    // Shows `picture`, each pixel `pixelMm` wide, with `caption` above it.
    void ShowPicture(const QImage &picture, double pixelMm, const QString &caption,
                     Reduction reduction = Reduction::Tone);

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
