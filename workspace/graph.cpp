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
    const double floor = FitZoom();
    if (event->angleDelta().y() > 0) {
        scale(kZoomIn, kZoomIn);
        zoomedIn = true;
    } else if (transform().m11() > floor * (1 + 1e-9)) {
        // Rounding over many steps must not carry the zoom below the fit.
        const double factor = std::max(kZoomOut, floor / transform().m11());
        scale(factor, factor);
        zoomedIn = transform().m11() > floor * (1 + 1e-9);
    }
    // Scroll so that the scene point q is again under the cursor.
    const QPointF m = transform().map(q);
    horizontalScrollBar()->setValue(static_cast<int>(m.x() - p.x()));
    verticalScrollBar()->setValue(static_cast<int>(m.y() - p.y()));
}

double Graph::FitZoom() const
{
    const QRectF area = fitArea.isEmpty() ? sceneRect().adjusted(-kFitMargin, -kFitMargin, kFitMargin, kFitMargin)
                                          : fitArea;
    const QSize room = viewport()->size();
    if (area.isEmpty() || room.isEmpty())
        return kStartZoom;
    return std::max(kStartZoom, std::min(room.width() / area.width(), room.height() / area.height()));
}

void Graph::SetFitArea(const QRectF &area)
{
    fitArea = area;
    if (!zoomedIn)
        ZoomTo(FitZoom());
}

void Graph::ZoomTo(double zoom)
{
    setTransform(QTransform::fromScale(zoom, zoom));
}

void Graph::resizeEvent(QResizeEvent *event)
{
    cornerBox->setGeometry(0, 0, 16, 16);
    UpdateRulers();
    QGraphicsView::resizeEvent(event);
    // A larger window shows the work area larger; a zoomed-in view stays.
    if (!zoomedIn || transform().m11() < FitZoom())
        ZoomTo(FitZoom());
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
