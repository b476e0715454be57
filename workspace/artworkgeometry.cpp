#include "workspace/artworkgeometry.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace ArtworkGeometry {

double FitFactor(const QSizeF &size, const QSizeF &box)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return 0.0;
    return std::min(box.width() / size.width(), box.height() / size.height());
}

bool InCornerZone(const QPointF &pointer, const QPointF &corner, double halfSide)
{
    return corner.x() - halfSide < pointer.x() && pointer.x() < corner.x() + halfSide
        && corner.y() - halfSide < pointer.y() && pointer.y() < corner.y() + halfSide;
}

ScaleStep ComputeScaleStep(const QRectF &rect, const QPointF &delta)
{
    ScaleStep step;
    const double w = rect.width();
    const double h = rect.height();
    if (!(w > 0) || !(h > 0))
        return step;
    const double sx = (w + delta.x()) / w;
    const double sy = (h + delta.y()) / h;
    const double s = (sx >= 1 && sy >= 1) ? std::max(sx, sy) : std::min(sx, sy);
    // Growing is always allowed; shrinking stops at the smallest side.
    if (!std::isfinite(s) || (s < 1 && std::min(w, h) * s < kMinimumSide))
        return step;
    step.valid = true;
    step.scale = s;
    step.rect = QRectF(rect.x(), rect.y(), w * s, h * s);
    return step;
}

bool InsideWorkArea(const QPointF &scenePos, const QSizeF &boundsSize, int margin,
                    int limitWidth, int limitHeight)
{
    const int x = static_cast<int>(scenePos.x());
    const int y = static_cast<int>(scenePos.y());
    const int bw = static_cast<int>(boundsSize.width());
    const int bh = static_cast<int>(boundsSize.height());
    const bool outside = x < 0 || y < 0 || x + bw > limitWidth + margin
        || y + bh > limitHeight + margin;
    return !outside;
}

QPen OutlinePen(bool inside)
{
    const QColor colour = inside ? QColor(67, 240, 20) : QColor(255, 0, 0);
    return QPen(QBrush(colour, Qt::SolidPattern), 2, Qt::DashDotDotLine, Qt::SquareCap,
                Qt::BevelJoin);
}

}  // namespace ArtworkGeometry
