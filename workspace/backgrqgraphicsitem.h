#pragma once
// The machine picture behind the work area. It is the workspace's drop target:
// a drop delivers the local path of the first dropped file and ignores the rest
// (nothing when that first entry is not a local file).
// GUI thread only.

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QString>

class BackGrQGraphicsItem : public QObject, public QGraphicsPixmapItem {
    Q_OBJECT
public:
    explicit BackGrQGraphicsItem(QGraphicsItem *parent = nullptr);

signals:
    void on_dropped(QString path);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
};
