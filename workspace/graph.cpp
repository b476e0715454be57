#include "workspace/graph.h"

#include "workspace/qtcornerbox.h"
#include "workspace/qtrulebar.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

Graph::Graph(QWidget *parent)
    : QGraphicsView(parent),
      horizontalRuler(new QtRuleBar(Qt::Horizontal, this, this)),
      verticalRuler(new QtRuleBar(Qt::Vertical, this, this)),
      cornerBox(new QtCornerBox(this))
{
    scale(kStartZoom, kStartZoom);
    horizontalRuler->hide();
    verticalRuler->hide();
}

void Graph::mouseMoveEvent(QMouseEvent *event)
{
    horizontalRuler->SetCursorPos(event->pos());
    verticalRuler->SetCursorPos(event->pos());
    QGraphicsView::mouseMoveEvent(event);
}

void Graph::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (dragMode() != QGraphicsView::ScrollHandDrag)
        return;
    const QPoint p = event->position().toPoint();
    const QPointF q = mapToScene(p);
    if (event->angleDelta().y() > 0) {
        scale(kZoomIn, kZoomIn);
    } else if (transform().m11() > kStartZoom * (1 + 1e-9)) {
        // Rounding over many steps must not carry the zoom below the start zoom.
        const double factor = std::max(kZoomOut, kStartZoom / transform().m11());
        scale(factor, factor);
    }
    // Scroll so that the scene point q is again under the cursor.
    const QPointF m = transform().map(q);
    horizontalScrollBar()->setValue(static_cast<int>(m.x() - p.x()));
    verticalScrollBar()->setValue(static_cast<int>(m.y() - p.y()));
}

void Graph::resizeEvent(QResizeEvent *event)
{
    cornerBox->setGeometry(0, 0, 16, 16);
    UpdateRulers();
    QGraphicsView::resizeEvent(event);
}

void Graph::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    UpdateRulers();
}

void Graph::UpdateRulers()
{
    horizontalRuler->update();
    verticalRuler->update();
}
