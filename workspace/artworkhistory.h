#pragma once
// Undoable changes of the artwork on the workspace, as commands of a
// QUndoStack: placing, removing, moving and resizing artwork items. The scene
// pushes them itself (PGraphicsScene::SetUndoStack); the main window groups
// them with its own commands (the job's state) in macros, and other changes
// of a job (layers) can join the same stack as commands of their own.
//
// Ownership: an item out of the scene belongs to the command that took it out
// (a removal that is done, a placing that is undone) and is deleted with that
// command; an item in the scene belongs to the scene. A command never touches
// an item that another command owns, because the stack runs them in order.
// Units: scene millimetres. GUI thread only.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUndoCommand>

class PGraphicsScene;
class QGraphicsItem;

namespace ArtworkHistory {

// Where an artwork item is and how large: its scene position and its
// rectangle (the item's own coordinates, x and y 0).
struct Geometry {
    QPointF pos;
    QRectF rect;
    bool operator==(const Geometry &o) const { return pos == o.pos && rect == o.rect; }
    bool operator!=(const Geometry &o) const { return !(*this == o); }
};

Geometry GeometryOf(const QGraphicsItem *item);
// Gives the item the geometry; the item announces its new rectangle.
void ApplyGeometry(QGraphicsItem *item, const Geometry &geometry);

// Items put on the scene: redo adds them (they were added before the first
// redo, which then does nothing), undo takes them off.
class PlaceCommand : public QUndoCommand {
public:
    PlaceCommand(PGraphicsScene *scene, QList<QGraphicsItem *> items, const QString &text,
                 QUndoCommand *parent = nullptr);
    ~PlaceCommand() override;
    void redo() override;
    void undo() override;

private:
    PGraphicsScene *scene;
    QList<QGraphicsItem *> items;
    bool placed = true;
};

// Items taken off the scene: redo takes them off, undo puts them back
// selected as they were.
class RemoveCommand : public QUndoCommand {
public:
    RemoveCommand(PGraphicsScene *scene, QList<QGraphicsItem *> items, const QString &text,
                  QUndoCommand *parent = nullptr);
    ~RemoveCommand() override;
    void redo() override;
    void undo() override;

private:
    PGraphicsScene *scene;
    QList<QGraphicsItem *> items;
    bool removed = false;
};

// A move or a resize that has already happened: redo gives the items their
// geometry after it, undo their geometry before it.
class GeometryCommand : public QUndoCommand {
public:
    struct Change {
        QGraphicsItem *item;
        Geometry before;
        Geometry after;
    };
    GeometryCommand(PGraphicsScene *scene, QList<Change> changes, const QString &text,
                    QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;

private:
    PGraphicsScene *scene;
    QList<Change> changes;
    bool first = true;
};

}  // namespace ArtworkHistory
