#include "imgbinaryedit.h"

// The editor's form and threshold work are not built yet.
ImgBinaryEdit::ImgBinaryEdit(QWidget *parent) : QWidget(parent) {}

void ImgBinaryEdit::Retranslate() { setWindowTitle(tr("Form")); }

void ImgBinaryEdit::LoadImage(QString) {}
void ImgBinaryEdit::SetImage(QImage) {}
void ImgBinaryEdit::ShowThresholdControls(bool) {}
void ImgBinaryEdit::SetGrayMode(bool) {}
int ImgBinaryEdit::SourceWidth() const { return 0; }
