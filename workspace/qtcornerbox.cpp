#include "workspace/qtcornerbox.h"

#include <QPainter>

QtCornerBox::QtCornerBox(QWidget *parent) : QWidget(parent) {}

void QtCornerBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
}
