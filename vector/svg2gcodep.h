#pragma once
// Qt front of the vector G-code core: SVG drawing in, contour G-code out.

#include <QString>
#include <QWidget>

class Svg2GcodeP : public QWidget {
    Q_OBJECT
public:
    explicit Svg2GcodeP(QWidget *parent = nullptr);

    float TakeEstimatedTime();

public slots:
    void SvgToGcode(QString inputfile, QString outfile);
    void SetPrintMode(int mode);
    void SetTravelSpeed(int travel_speed);
    void SetFeedSpeed(int feed_speed);
    void SetPrintZValue(float z);
    void SetTravelZValue(float z);
    void SetLaser(int p);
    void SetgGcodeWidth(int w, int h);
};
