#pragma once
// A picture placed on the workspace. Scene units are millimetres and the
// picture is shown at one pixel per millimetre: its pixmap is always the
// decoded picture scaled to trunc(width) x trunc(height). The file is decoded
// once, when the item is placed; every size change rescales that decoded
// picture, so the pixels equal those of a fresh load of the unchanged file.
// Moved by dragging, scaled by dragging its bottom-right corner zone
// (20 mm), the top-left corner staying in place. Created without a parent
// and owned by the scene.
// GUI thread only.

#include "workspace/artworkgesture.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

class PixmapItem : public QObject, public QGraphicsPixmapItem {
    Q_OBJECT
public:
    enum { Type = QGraphicsItem::UserType + 4 };

    explicit PixmapItem(QGraphicsItem *parent = nullptr);
    ~PixmapItem() override;

    // Takes the picture decoded from `path` and shows it as it is.
    void SetPicture(const QString &path, const QPixmap &picture);
    // rect becomes (0, 0, r.width, r.height); the pixmap is rescaled to match.
    void ResetRect(QRectF r);

    QRectF ArtworkRect() const { return rect; }
    void SetArtworkRect(const QRectF &r);
    QString ImagePath() const { return imagePath; }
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
    void Sig_PosTag(QPointF, QString);
    void Sig_PosRect(QRectF, QString);
    void Sig_HidePosTag();
    void Sig_ShowPos(QRectF);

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
    void RescalePixmap();

    static constexpr double kOutlineReach = 2;  // mm the outline may reach past its line
    static constexpr int kMargin = 20;        // bounding margin and corner zone half-side

    QRectF rect;
    QString imagePath;
    QImage sourcePicture;                     // decoded once, rescaled at every size change
    bool inArea = false;
    QCursor cursor;
    int limitHeight = 200;
    int limitWidth = 170;
    ArtworkGesture gesture{kMargin};  // hover, press and drag state
};
