#include "workspace/backgrqgraphicsitem.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QUrl>

BackGrQGraphicsItem::BackGrQGraphicsItem(QGraphicsItem *parent) : QGraphicsPixmapItem(parent) {}

void BackGrQGraphicsItem::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    event->acceptProposedAction();
}

void BackGrQGraphicsItem::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Only the first file counts; a link that is not a local file gives no path.
    const QString path = urls.first().toLocalFile();
    if (!path.isEmpty())
        emit on_dropped(path);
}
