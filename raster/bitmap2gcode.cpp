#include "bitmap2gcode.h"

// Not built yet: the exports write nothing.
Bitmap2Gcode::Bitmap2Gcode(QObject *parent) : QObject(parent) {}
float Bitmap2Gcode::TakeEstimatedTime() { return 0; }
void Bitmap2Gcode::SetTravelSpeed(int) {}
void Bitmap2Gcode::SetFeedSpeed(int) {}
void Bitmap2Gcode::SetPower(float) {}
void Bitmap2Gcode::ExportBlackPix(QImage, QString, double) {}
void Bitmap2Gcode::ExportGrayPixEX(QImage, QString, double) {}
