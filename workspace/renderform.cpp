#include "renderform.h"

// The scene, view and artwork items are not built yet; the form only relays.
RenderForm::RenderForm(QWidget *parent) : QWidget(parent) {}

void RenderForm::SlotGetRect(QRectF m) { emit SigRect(m); }

void RenderForm::SlotLineEditScale(double) {}

void RenderForm::SlotInitScale() {}

void RenderForm::SlotPixitemDropped(QString path) { emit SigPixitem(path); }
