#include "bitmap2svg.h"

// Not built yet: nothing is traced or written.
Bitmap2Svg::Bitmap2Svg(QWidget *parent) : QWidget(parent) {}
void Bitmap2Svg::TraceImage(QString) {}
void Bitmap2Svg::SaveSvg(QString) {}
