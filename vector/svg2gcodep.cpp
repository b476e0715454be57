#include "svg2gcodep.h"

// Not built yet: the conversion writes nothing.
Svg2GcodeP::Svg2GcodeP(QWidget *parent) : QWidget(parent) {}
float Svg2GcodeP::TakeEstimatedTime() { return 0; }
void Svg2GcodeP::SvgToGcode(QString, QString) {}
void Svg2GcodeP::SetPrintMode(int) {}
void Svg2GcodeP::SetTravelSpeed(int) {}
void Svg2GcodeP::SetFeedSpeed(int) {}
void Svg2GcodeP::SetPrintZValue(float) {}
void Svg2GcodeP::SetTravelZValue(float) {}
void Svg2GcodeP::SetLaser(int) {}
void Svg2GcodeP::SetgGcodeWidth(int, int) {}
