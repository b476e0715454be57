#include "workspace/toolpathview.h"

#include "workspace/graph.h"

#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Half the size, each pixel the darkest of its block of 2 x 2 (per channel).
QImage DarkestHalf(const QImage &picture)
{
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    const int w = (in.width() + 1) / 2;
    const int h = (in.height() + 1) / 2;
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto *row0 = reinterpret_cast<const QRgb *>(in.constScanLine(2 * y));
        const auto *row1 = reinterpret_cast<const QRgb *>(in.constScanLine(std::min(2 * y + 1, in.height() - 1)));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x;
            const int x1 = std::min(x0 + 1, in.width() - 1);
            const QRgb p[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
            int r = 255, g = 255, b = 255;
            for (QRgb c : p) {
                r = std::min(r, qRed(c));
                g = std::min(g, qGreen(c));
                b = std::min(b, qBlue(c));
            }
            dst[x] = qRgb(r, g, b);
        }
    }
    return out;
}

const QColor kBorder(60, 60, 60);

}  // namespace

// The picture in scene millimetres, drawn from the copy whose pixels come
// nearest to the screen's at the current zoom.
class ToolpathPictureItem : public QGraphicsItem {
public:
    void SetPicture(const QImage &picture, double pixelMm, ToolpathView::Reduction how)
    {
        prepareGeometryChange();
        levels.clear();
        reduction = how;
        if (!picture.isNull())
            levels.push_back(picture);
        while (!levels.empty() && levels.back().width() > 64 && levels.back().height() > 64)
            levels.push_back(how == ToolpathView::Reduction::Lines
                                 ? DarkestHalf(levels.back())
                                 : levels.back().scaled(levels.back().size() / 2, Qt::IgnoreAspectRatio,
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
        // The first copy whose pixels are at least half a screen pixel wide
        // (tone), or at least one (lines: a darkest-of-block pixel is never
        // shrunk below one screen pixel).
        const double smallest = reduction == ToolpathView::Reduction::Lines ? 1.0 : 0.5;
        std::size_t level = 0;
        for (double s = screenPerPixel; s < smallest && level + 1 < levels.size(); s *= 2)
            ++level;
        painter->setRenderHint(QPainter::SmoothPixmapTransform, level > 0 || screenPerPixel < 1);
        painter->drawImage(boundingRect(), levels[level]);
    }

private:
    std::vector<QImage> levels;
    QSizeF size;
    ToolpathView::Reduction reduction = ToolpathView::Reduction::Tone;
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
    // The work area's border, one screen pixel and a half at any zoom.
    QPen border(kBorder, 1.5);
    border.setCosmetic(true);
    QGraphicsRectItem *frame = scene->addRect(scene->sceneRect(), border);
    frame->setData(0, QStringLiteral("work area border"));
    frame->setZValue(1);
    view->setScene(scene);
    view->setDragMode(QGraphicsView::ScrollHandDrag);  // the wheel zooms, a drag pans
    // A long caption wraps rather than widening the window.
    caption->setWordWrap(true);
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(view, 1);
}

void ToolpathView::ShowPicture(const QImage &picture, double pixelMm, const QString &text, Reduction reduction)
{
    item->SetPicture(picture, pixelMm, reduction);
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
