#include "renderform.h"

// The scene, view and artwork items are not built yet; the form only relays.
RenderForm::RenderForm(QWidget *parent) : QWidget(parent) {}

void RenderForm::SlotGetRect(QRectF m) { emit SigRect(m); }

void RenderForm::SlotLineEditScale(double) {}

void RenderForm::SlotInitScale() {}

void RenderForm::SlotPixitemDropped(QString path) { emit SigPixitem(path); }

void RenderForm::AddImageItem(QString) {}
void RenderForm::AddSvgItem() {}
void RenderForm::RemoveArtworkItems() {}
QPointF RenderForm::PlacedItemPos() { return QPointF(-10000, -10000); }
bool RenderForm::HasSelectedItem() { return false; }
