#include "svgitem.h"

#include "artworkgeometry.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

SvgItem::SvgItem(QGraphicsItem *parent) : QGraphicsSvgItem(parent), cursor(Qt::ArrowCursor)
{
    setZValue(0);
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

SvgItem::~SvgItem() = default;

void SvgItem::SetArtworkRect(const QRectF &r)
{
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

bool SvgItem::InCornerZone(const QPointF &scenePointer) const
{
    const QPointF corner = rect.bottomRight() + scenePos();
    return ArtworkGeometry::InCornerZone(scenePointer, corner, handleSize);
}

void SvgItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (InCornerZone(event->scenePos())) {
        cursor.setShape(Qt::SizeFDiagCursor);
        resizeDirection = 4;
    } else {
        resizing = false;
        cursor.setShape(Qt::SizeAllCursor);
    }
    setCursor(cursor);
    update();
    QGraphicsSvgItem::hoverEnterEvent(event);
}

void SvgItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (InCornerZone(event->scenePos())) {
        cursor.setShape(Qt::SizeFDiagCursor);
        resizeDirection = 4;
        resizing = true;
    } else {
        resizing = false;
        cursor.setShape(Qt::SizeAllCursor);
    }
    setCursor(cursor);
    update();
    QGraphicsSvgItem::hoverMoveEvent(event);
}

void SvgItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    cursor.setShape(Qt::ArrowCursor);
    resizing = false;
    setCursor(cursor);
    emit Sig_HidePosTag();
    QGraphicsSvgItem::hoverLeaveEvent(event);
    update();
}

void SvgItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressPos = event->scenePos();
    QGraphicsSvgItem::mousePressEvent(event);
    update();
}

void SvgItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    currentPos = event->scenePos();
    if (!resizing) {
        update();
        QGraphicsSvgItem::mouseMoveEvent(event);
        return;
    }
    if (resizeDirection == 4)
        ScaleStepTo(currentPos);
}

// One step of a corner drag, measured from the last step's pointer position.
void SvgItem::ScaleStepTo(const QPointF &scenePointer)
{
    const ArtworkGeometry::ScaleStep step =
        ArtworkGeometry::ComputeScaleStep(rect, scenePointer - pressPos);
    pressPos = scenePointer;
    if (!step.valid)
        return;
    ResetRect(step.rect);
    emit SigPosTag(step.rect);
    moveBy(-step.offW, -step.offH);
}

void SvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    resizing = false;
    emit SigPosTag(rect);
    QGraphicsSvgItem::mouseReleaseEvent(event);
}

void SvgItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsSvgItem::mouseDoubleClickEvent(event);
}
