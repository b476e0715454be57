#include "allkindpic.h"

// The effects are not built yet.
AllKindPic::AllKindPic(QWidget *parent) : QWidget(parent) {}

void AllKindPic::SetSourceFile(const QString &) {}
