#include "workspace/pixmapitem.h"

#include "workspace/artworkgeometry.h"
#include "workspace/pgraphicsscene.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

PixmapItem::PixmapItem(QGraphicsItem *parent) : QGraphicsPixmapItem(parent), cursor(Qt::ArrowCursor)
{
    setZValue(0);
    // Geometry changes are reported so that the outline's old place is repainted.
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
             | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

PixmapItem::~PixmapItem() = default;

void PixmapItem::SetPicture(const QString &path, const QPixmap &picture)
{
    imagePath = path;
    // The pixmap's own image has the pixel format a fresh load would scale from.
    sourcePicture = picture.toImage();
    setPixmap(picture);
}

void PixmapItem::SetArtworkRect(const QRectF &r)
{
    RepaintPaintedArea();
    prepareGeometryChange();
    rect = r;
}

void PixmapItem::ResetRect(QRectF r)
{
    qDebug() << "in the pixitem reset rect";
    SetArtworkRect(QRectF(0, 0, r.width(), r.height()));
    RescalePixmap();
    update(boundingRect());
}

void PixmapItem::RescalePixmap()
{
    const int w = static_cast<int>(rect.width());
    const int h = static_cast<int>(rect.height());
    if (sourcePicture.isNull() || w <= 0 || h <= 0) {
        setPixmap(QPixmap());
        return;
    }
    if (pixmap().size() == QSize(w, h))
        return;  // already this size: scaling would give the same pixels
    setPixmap(QPixmap::fromImage(
        sourcePicture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

QRectF PixmapItem::boundingRect() const
{
    return QRectF(rect.x(), rect.y(), rect.width() + kMargin, rect.height() + kMargin);
}

QPainterPath PixmapItem::shape() const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void PixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const bool inside =
        ArtworkGeometry::InsideWorkArea(scenePos(), sceneBoundingRect().size(), kMargin,
                                        limitWidth, limitHeight);
    if (option->state & QStyle::State_Selected) {
        painter->setPen(ArtworkGeometry::OutlinePen(inside));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    }
    inArea = inside;
    painter->drawPixmap(QPointF(static_cast<int>(rect.x()), static_cast<int>(rect.y())), pixmap());
}

QRectF PixmapItem::PaintedArea() const
{
    // The outline's pen (2 mm) reaches 1 mm beyond `rect`, its antialiasing a little more.
    return boundingRect().united(rect.adjusted(-kOutlineReach, -kOutlineReach, kOutlineReach, kOutlineReach));
}

// The scene repaints an item's bounding rectangle when it moves, changes size,
// loses its selection or leaves the scene; the outline reaches beyond it, so
// the whole painted area is repainted as well, or pieces of the old outline
// would stay in the view.
void PixmapItem::RepaintPaintedArea()
{
    if (QGraphicsScene *owner = scene())
        owner->update(mapRectToScene(PaintedArea()));
}

QVariant PixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Before a move, a change of selection or leaving the scene: the old place;
    // after a move: the new place.
    if (change == ItemPositionChange || change == ItemPositionHasChanged || change == ItemSelectedChange
        || change == ItemSceneChange)
        RepaintPaintedArea();
    // The window's position boxes follow every move.
    if (change == ItemPositionHasChanged)
        if (auto *owner = qobject_cast<PGraphicsScene *>(scene()))
            owner->NotifyArtworkChanged();
    return QGraphicsPixmapItem::itemChange(change, value);
}

QPointF PixmapItem::SceneCorner() const
{
    return rect.bottomRight() + scenePos();
}

void PixmapItem::SetCursorShape(Qt::CursorShape shape)
{
    cursor.setShape(shape);
    setCursor(cursor);
}

void PixmapItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverEnter(event->scenePos(), SceneCorner()));
    update();
    QGraphicsPixmapItem::hoverEnterEvent(event);
}

void PixmapItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverMove(event->scenePos(), SceneCorner()));
    update();
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void PixmapItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverLeave());
    emit Sig_HidePosTag();
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

void PixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        gesture.Press(event->scenePos());
    QGraphicsPixmapItem::mousePressEvent(event);
}

void PixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    switch (gesture.DragTo(event->scenePos())) {
    case ArtworkGesture::Drag::Move:
        update();
        QGraphicsPixmapItem::mouseMoveEvent(event);
        break;
    case ArtworkGesture::Drag::Scale:
        ApplyScaleStep();
        break;
    case ArtworkGesture::Drag::None:
        break;
    }
}

// One step of a corner drag: the item grows or shrinks, its top-left corner
// staying where it is.
void PixmapItem::ApplyScaleStep()
{
    const ArtworkGeometry::ScaleStep step = gesture.NextScaleStep(rect);
    if (!step.valid)
        return;
    const QRectF &n = step.rect;
    qDebug().noquote() << QStringLiteral("x:%1 y:%2 w:%3 h:%4")
                              .arg(n.x()).arg(n.y()).arg(n.width()).arg(n.height());
    ResetRect(n);
    emit SigPosTag(n);
}

void PixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (gesture.Release()) {
        qDebug() << "mouse release checked!";
        RescalePixmap();
        emit SigPosTag(rect);
        emit Sig_HidePosTag();
    }
    emit SigPosTag(rect);
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void PixmapItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    emit Sig_ShowPos(rect);
    QGraphicsPixmapItem::mouseDoubleClickEvent(event);
}
