#include "workspace/toolpathview.h"

#include "workspace/graph.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ToolpathView::ToolpathView(QWidget *parent)
    : QWidget(parent), caption(new QLabel(this)), scene(new QGraphicsScene(this)), view(new Graph(this)),
      item(new QGraphicsPixmapItem)
{
    setObjectName(QStringLiteral("toolpathView"));
    caption->setObjectName(QStringLiteral("toolpathCaption"));
    scene->setSceneRect(0, 0, 170, 200);
    scene->setBackgroundBrush(Qt::white);
    scene->addItem(item);
    // Zoomed in, every pixel stays a sharp square.
    item->setTransformationMode(Qt::FastTransformation);
    view->setScene(scene);
    view->setDragMode(QGraphicsView::ScrollHandDrag);  // the wheel zooms, a drag pans
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(view, 1);
}

void ToolpathView::ShowPicture(const QImage &picture, double pixelMm, const QString &text)
{
    item->setPixmap(QPixmap::fromImage(picture));
    item->setScale(pixelMm);
    caption->setText(text);
}

QString ToolpathView::Caption() const
{
    return caption->text();
}

QRectF ToolpathView::PictureRect() const
{
    return item->pixmap().isNull() ? QRectF() : item->sceneBoundingRect();
}
