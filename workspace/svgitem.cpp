#include "workspace/svgitem.h"

#include "workspace/artworkgeometry.h"
#include "workspace/pgraphicsscene.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

SvgItem::SvgItem(QGraphicsItem *parent) : QGraphicsSvgItem(parent), cursor(Qt::ArrowCursor)
{
    setZValue(0);
    // QGraphicsSvgItem caches its picture by default; a cached item is not
    // painted again after a move, which would leave inArea (and the outline
    // colour) stale, and the cache's size limit would blur high zooms.
    setCacheMode(QGraphicsItem::NoCache);
    // Geometry changes are reported so that the outline's old place is repainted.
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
             | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

SvgItem::~SvgItem() = default;

void SvgItem::SetArtworkRect(const QRectF &r)
{
    RepaintPaintedArea();
    prepareGeometryChange();
    rect = r;
}

void SvgItem::ResetRect(QRectF r)
{
    SetArtworkRect(QRectF(0, 0, r.width(), r.height()));
    update(boundingRect());
}

QRectF SvgItem::boundingRect() const
{
    return rect.adjusted(-2, -2, 2, 2);
}

QPainterPath SvgItem::shape() const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void SvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!renderer()->isValid())
        return;
    renderer()->render(painter, boundingRect());
    const bool inside =
        ArtworkGeometry::InsideWorkArea(scenePos(), sceneBoundingRect().size(), kMargin,
                                        limitWidth, limitHeight);
    if (option->state & QStyle::State_Selected) {
        painter->setPen(ArtworkGeometry::OutlinePen(inside));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(static_cast<int>(rect.x() - 2), static_cast<int>(rect.y() - 2),
                                static_cast<int>(rect.width() + 4),
                                static_cast<int>(rect.height() + 4)));
        painter->drawRect(QRectF(rect.x() + rect.width(), rect.y() + rect.height(), 5, 5));
    }
    inArea = inside;
}

QRectF SvgItem::PaintedArea() const
{
    // The outline is drawn 2 mm outside `rect` with a 2 mm pen, and the corner
    // mark reaches 5 mm beyond the bottom-right corner.
    const double reach = 3 + kOutlineReach;
    return boundingRect().united(rect.adjusted(-reach, -reach, 5 + kOutlineReach, 5 + kOutlineReach));
}

// The scene repaints an item's bounding rectangle when it moves, changes size,
// loses its selection or leaves the scene; the outline reaches beyond it, so
// the whole painted area is repainted as well, or pieces of the old outline
// would stay in the view.
void SvgItem::RepaintPaintedArea()
{
    if (QGraphicsScene *owner = scene())
        owner->update(mapRectToScene(PaintedArea()));
}

QVariant SvgItem::itemChange(GraphicsItemChange change, const QVariant &value)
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
    return QGraphicsSvgItem::itemChange(change, value);
}

QPointF SvgItem::SceneCorner() const
{
    return rect.bottomRight() + scenePos();
}

void SvgItem::SetCursorShape(Qt::CursorShape shape)
{
    cursor.setShape(shape);
    setCursor(cursor);
}

void SvgItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverEnter(event->scenePos(), SceneCorner()));
    update();
    QGraphicsSvgItem::hoverEnterEvent(event);
}

void SvgItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverMove(event->scenePos(), SceneCorner()));
    update();
    QGraphicsSvgItem::hoverMoveEvent(event);
}

void SvgItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    SetCursorShape(gesture.HoverLeave());
    emit Sig_HidePosTag();
    QGraphicsSvgItem::hoverLeaveEvent(event);
    update();
}

void SvgItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        gesture.Press(event->scenePos());
    QGraphicsSvgItem::mousePressEvent(event);
    update();
}

void SvgItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    switch (gesture.DragTo(event->scenePos())) {
    case ArtworkGesture::Drag::Move:
        update();
        QGraphicsSvgItem::mouseMoveEvent(event);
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
void SvgItem::ApplyScaleStep()
{
    const ArtworkGeometry::ScaleStep step = gesture.NextScaleStep(rect);
    if (!step.valid)
        return;
    ResetRect(step.rect);
    emit SigPosTag(step.rect);
}

void SvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    gesture.Release();
    emit SigPosTag(rect);
    QGraphicsSvgItem::mouseReleaseEvent(event);
}

void SvgItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsSvgItem::mouseDoubleClickEvent(event);
}
