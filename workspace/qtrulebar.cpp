#include "workspace/qtrulebar.h"

#include <QPainter>

QtRuleBar::QtRuleBar(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent)
    : QWidget(parent), orientation(orientation), view(view)
{
    QFont rulerFont = font();
    rulerFont.setWeight(QFont::Normal);
    rulerFont.setPixelSize(10);
    setFont(rulerFont);
}

void QtRuleBar::SetCursorPos(QPoint p)
{
    cursorPos = p;
    update();
}

void QtRuleBar::paintEvent(QPaintEvent *)
{
    // No ticks, numbers or cursor mark are drawn.
    QPainter painter(this);
}
