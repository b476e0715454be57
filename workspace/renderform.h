#pragma once
// The workspace form that the main window holds: the preview of the 170 x 200 mm
// work area. Scene units are millimetres. GUI thread only.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

class RenderForm : public QWidget {
    Q_OBJECT
public:
    explicit RenderForm(QWidget *parent = nullptr);

    void AddImageItem(QString path);
    void AddSvgItem();
    void RemoveArtworkItems();
    QPointF PlacedItemPos();
    bool HasSelectedItem();

signals:
    void SigRect(QRectF);
    void SigPixitem(QString);

public slots:
    void SlotGetRect(QRectF m);
    void SlotLineEditScale(double w);
    void SlotInitScale();
    void SlotPixitemDropped(QString path);
};
