#pragma once
// Raster G-code converter: turns a prepared picture into line-by-line engraving
// G-code. Coordinates in mm, feeds in mm/min, power as the M106 S value.

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

class Bitmap2Gcode : public QObject {
    Q_OBJECT
public:
    explicit Bitmap2Gcode(QObject *parent = nullptr);

    float TakeEstimatedTime();

    QPointF origin;

public slots:
    void SetTravelSpeed(int travel_speed);
    void SetFeedSpeed(int feed_speed);
    void SetPower(float power);
    void ExportBlackPix(QImage src, QString savefile, double scale);
    void ExportGrayPixEX(QImage src, QString savefile, double scale);
};
