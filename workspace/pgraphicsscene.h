#pragma once
// The workspace scene: the 170 x 200 mm work area with its fixed content (the
// machine picture, frame, guide and centre lines, dimension labels outside the
// frame on dark plates) and the artwork placed on it.
//
// Units: one scene unit is one millimetre; the scene rectangle is exactly the
// work area (0, 0)-(170, 200), y downwards; the machine origin is its
// bottom-left corner. Positions and sizes leave the scene unconverted.
// Ownership: the scene owns every item on it; artwork items are told from the
// fixed content by their type (PixmapItem, SvgItem).
// Failures: a file with another suffix is ignored silently; a picture that
// cannot be decoded or an SVG document that does not parse places nothing and
// is reported as one line through SigLog.
// Undo: with an undo stack set, every change of the artwork (placing,
// removing, the Delete key, moving and scaling by the pointer, a typed size or
// position) is pushed to it as a command (artworkhistory.h), and removed items
// live on in their commands; without one, removed items are deleted.
// SigArtworkChanged follows every such change, undo and redo included.
// GUI thread only.

#include "workspace/artworkhistory.h"

#include <QGraphicsScene>
#include <QPointF>
#include <QRectF>
#include <QString>

class BackGrQGraphicsItem;
class QGraphicsItem;
class QUndoStack;

class PGraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit PGraphicsScene(QObject *parent = nullptr);

    // Places a picture file (suffix "jpeg", "jpg", "png", "bmp", "webp", "tif",
    // "tiff" or "gif", case-sensitive; read through common/picturefile.h) at the
    // top-left corner, fitted into the work area.
    void AddImageItem(QString path);
    // Places "black_white.svg" from the working folder: at the size in mm its
    // root element states, or fitted into 170 x 170 mm.
    void AddSvgItem();
    void RemoveArtworkItems();
    // Gives every selected artwork item the width `width` mm, aspect kept.
    void ScaleSelectedItems(double width);
    // Scene position of the artwork that its last paint found inside the work
    // area, or (-10000, -10000) when there is none.
    QPointF PlacedItemPos();
    bool HasSelectedItem();

    BackGrQGraphicsItem *Background() const { return background; }
    static bool IsArtwork(const QGraphicsItem *item);

    void SetUndoStack(QUndoStack *stack) { undoStack = stack; }
    QUndoStack *UndoStack() const { return undoStack; }

    // The work area with its dimension labels around it, in scene millimetres.
    QRectF LabelledArea() const;

    // The selected artwork item, else the topmost one; nullptr without artwork.
    QGraphicsItem *CurrentArtwork() const;
    // The artwork's rectangle in scene millimetres (empty for nullptr).
    static QRectF ArtworkSceneRect(const QGraphicsItem *item);
    // Moves the item so that its top-left corner lies at `topLeft` (undoable).
    void MoveArtworkTo(QGraphicsItem *item, const QPointF &topLeft);
    // Emits SigArtworkChanged; the items and the commands call it.
    void NotifyArtworkChanged();
    // Removes the selected artwork (the Delete key; undoable).
    void DeleteSelectedArtwork();

signals:
    void SigRect(QRectF);
    void SigPixitem(QString);
    void SigLog(QString text);
    void SigArtworkChanged();

public slots:
    void SlotGetRect(QRectF r);
    void SlotPixitemDropped(QString path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void Placed(QGraphicsItem *item);
    void Remove(const QList<QGraphicsItem *> &items, const QString &text);
    QList<QGraphicsItem *> ArtworkItems() const;
    void PushGeometryChanges(QList<ArtworkHistory::GeometryCommand::Change> changes, const QString &text);
    void AddBackground();
    void AddLabelsAndLines();
    void AddDimensionLabel(const QString &text, const QPointF &anchor, Qt::Alignment align);

    int areaWidth = 170;
    int areaHeight = 200;
    BackGrQGraphicsItem *background = nullptr;
    QUndoStack *undoStack = nullptr;
    // Artwork geometry when the left button went down, to tell a drag's change.
    QList<ArtworkHistory::GeometryCommand::Change> pressGeometry;
};
