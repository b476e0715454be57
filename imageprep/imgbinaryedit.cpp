#include "imgbinaryedit.h"

// The editor's form and threshold work are not built yet.
ImgBinaryEdit::ImgBinaryEdit(QWidget *parent) : QWidget(parent) {}

void ImgBinaryEdit::Retranslate() { setWindowTitle(tr("Form")); }
