#include "workspace/toolpathview.h"

#include "workspace/graph.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <vector>

// The picture in scene millimetres, drawn from the copy whose pixels come
// nearest to the screen's at the current zoom.
class ToolpathPictureItem : public QGraphicsItem {
public:
    void SetPicture(const QImage &picture, double pixelMm)
    {
        prepareGeometryChange();
        levels.clear();
        if (!picture.isNull())
            levels.push_back(picture);
        while (!levels.empty() && levels.back().width() > 64 && levels.back().height() > 64)
            levels.push_back(levels.back().scaled(levels.back().size() / 2, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
        size = picture.isNull() ? QSizeF() : QSizeF(picture.width() * pixelMm, picture.height() * pixelMm);
        update();
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), size); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (levels.empty())
            return;
        // Screen pixels per picture pixel; each level halves the picture.
        const double screenPerPixel
            = option->levelOfDetailFromTransform(painter->worldTransform()) * size.width() / levels[0].width();
        std::size_t level = 0;
        for (double s = screenPerPixel; s < 0.5 && level + 1 < levels.size(); s *= 2)
            ++level;
        painter->setRenderHint(QPainter::SmoothPixmapTransform, level > 0 || screenPerPixel < 1);
        painter->drawImage(boundingRect(), levels[level]);
    }

private:
    std::vector<QImage> levels;
    QSizeF size;
};

ToolpathView::ToolpathView(QWidget *parent)
    : QWidget(parent), caption(new QLabel(this)), scene(new QGraphicsScene(this)), view(new Graph(this)),
      item(new ToolpathPictureItem)
{
    setObjectName(QStringLiteral("toolpathView"));
    caption->setObjectName(QStringLiteral("toolpathCaption"));
    scene->setSceneRect(0, 0, 170, 200);
    scene->setBackgroundBrush(Qt::white);
    scene->addItem(item);
    view->setScene(scene);
    view->setDragMode(QGraphicsView::ScrollHandDrag);  // the wheel zooms, a drag pans
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(view, 1);
}

void ToolpathView::ShowPicture(const QImage &picture, double pixelMm, const QString &text)
{
    item->SetPicture(picture, pixelMm);
    caption->setText(text);
}

QString ToolpathView::Caption() const
{
    return caption->text();
}

QRectF ToolpathView::PictureRect() const
{
    return item->boundingRect().isEmpty() ? QRectF() : item->sceneBoundingRect();
}
