#pragma once
// An SVG drawing placed on the workspace. Scene units are millimetres; the
// drawing is rendered by its renderer into the item's rectangle at any zoom.
// Moved by dragging, scaled by dragging its bottom-right corner zone
// (handleSize = 8 mm), the top-left corner staying in place. The renderer
// is a child of the item; the
// item is created without a parent and owned by the scene. An item whose
// renderer holds no valid document draws nothing. GUI thread only.

#include "workspace/artworkgesture.h"

#include <QCursor>
#include <QGraphicsSvgItem>
#include <QRectF>

class SvgItem : public QGraphicsSvgItem {
    Q_OBJECT
public:
    enum { Type = QGraphicsItem::UserType + 5 };

    explicit SvgItem(QGraphicsItem *parent = nullptr);
    ~SvgItem() override;

    QRectF ArtworkRect() const { return rect; }
    void SetArtworkRect(const QRectF &r);
    bool IsInArea() const { return inArea; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
    int type() const override { return Type; }
    // Everything paint() may cover, the outline's pen included, in item
    // coordinates; wider than boundingRect(), which the in-area test measures.
    QRectF PaintedArea() const;

signals:
    void SigPosTag(QRectF);
    void Sig_PosRect(QRectF, QString);
    void Sig_HidePosTag();
    void Sig_ShowPos(QRectF);

public slots:
    // rect becomes (0, 0, rect.width, rect.height); the drawing follows.
    void ResetRect(QRectF rect);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void RepaintPaintedArea();
    QPointF SceneCorner() const;
    void SetCursorShape(Qt::CursorShape shape);
    void ApplyScaleStep();

    static constexpr double kOutlineReach = 2;  // mm the outline may reach past its line
    static constexpr int kMargin = 4;  // bounding margin used by the in-area test

    QRectF rect = QRectF(0, 0, 400, 400);
    bool inArea = false;
    QCursor cursor;
    int handleSize = 8;
    int limitHeight = 200;
    int limitWidth = 170;
    ArtworkGesture gesture{double(handleSize)};  // hover, press and drag state
};
