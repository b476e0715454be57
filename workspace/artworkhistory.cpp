#include "workspace/artworkhistory.h"

#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"
#include "workspace/svgitem.h"

namespace ArtworkHistory {

Geometry GeometryOf(const QGraphicsItem *item)
{
    if (auto *pixmap = qgraphicsitem_cast<const PixmapItem *>(item))
        return {pixmap->pos(), pixmap->ArtworkRect()};
    if (auto *svg = qgraphicsitem_cast<const SvgItem *>(item))
        return {svg->pos(), svg->ArtworkRect()};
    return {item ? item->pos() : QPointF(), QRectF()};
}

void ApplyGeometry(QGraphicsItem *item, const Geometry &geometry)
{
    item->setPos(geometry.pos);
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item)) {
        if (pixmap->ArtworkRect() != geometry.rect)
            pixmap->ResetRect(geometry.rect);
        emit pixmap->SigPosTag(pixmap->ArtworkRect());
    } else if (auto *svg = qgraphicsitem_cast<SvgItem *>(item)) {
        if (svg->ArtworkRect() != geometry.rect)
            svg->ResetRect(geometry.rect);
        emit svg->SigPosTag(svg->ArtworkRect());
    }
}

namespace {

void PutOn(PGraphicsScene *scene, const QList<QGraphicsItem *> &items)
{
    scene->clearSelection();
    for (QGraphicsItem *item : items) {
        if (item->scene() != scene)
            scene->addItem(item);
        item->setSelected(true);
        ApplyGeometry(item, GeometryOf(item));  // announces its size again
    }
    scene->NotifyArtworkChanged();
}

void TakeOff(PGraphicsScene *scene, const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (item->scene() == scene)
            scene->removeItem(item);
    }
    scene->NotifyArtworkChanged();
}

void DeleteOffScene(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (!item->scene())
            delete item;
    }
}

}  // namespace

PlaceCommand::PlaceCommand(PGraphicsScene *scene, QList<QGraphicsItem *> items, const QString &text,
                           QUndoCommand *parent)
    : QUndoCommand(text, parent), scene(scene), items(std::move(items))
{
}

PlaceCommand::~PlaceCommand()
{
    if (!placed)
        DeleteOffScene(items);
}

void PlaceCommand::redo()
{
    if (placed)
        return;  // the first redo: the items are on the scene already
    PutOn(scene, items);
    placed = true;
}

void PlaceCommand::undo()
{
    TakeOff(scene, items);
    placed = false;
}

RemoveCommand::RemoveCommand(PGraphicsScene *scene, QList<QGraphicsItem *> items, const QString &text,
                             QUndoCommand *parent)
    : QUndoCommand(text, parent), scene(scene), items(std::move(items))
{
}

RemoveCommand::~RemoveCommand()
{
    if (removed)
        DeleteOffScene(items);
}

void RemoveCommand::redo()
{
    TakeOff(scene, items);
    removed = true;
}

void RemoveCommand::undo()
{
    PutOn(scene, items);
    removed = false;
}

GeometryCommand::GeometryCommand(PGraphicsScene *scene, QList<Change> changes, const QString &text,
                                 QUndoCommand *parent)
    : QUndoCommand(text, parent), scene(scene), changes(std::move(changes))
{
}

void GeometryCommand::redo()
{
    // The first redo comes when the change is pushed, after it happened; the
    // item announced its size itself then (a typed size keeps its own figures).
    if (!first) {
        for (const Change &change : changes)
            ApplyGeometry(change.item, change.after);
    }
    first = false;
    scene->NotifyArtworkChanged();
}

void GeometryCommand::undo()
{
    for (const Change &change : changes)
        ApplyGeometry(change.item, change.before);
    scene->NotifyArtworkChanged();
}

}  // namespace ArtworkHistory
