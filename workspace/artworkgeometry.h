#pragma once
// Geometry shared by the artwork items and the scene, kept free of widgets so
// tests and benchmarks call exactly what the items call.
// Units: scene units are millimetres; the work area is (0, 0)-(170, 200).

#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ArtworkGeometry {

constexpr int kAreaWidth = 170;
constexpr int kAreaHeight = 200;

// Smallest side, in mm, that a scaling drag may leave; a step that would go
// below it (or flip the artwork over its corner) is refused.
constexpr double kMinimumSide = 1.0;

// Factor that fits `size` into `box` with its aspect ratio kept, or 0 when the
// size is empty (nothing can be fitted).
double FitFactor(const QSizeF &size, const QSizeF &box);

// True when the pointer lies strictly inside the square of half-side
// `halfSide` around `corner` (both in scene coordinates).
bool InCornerZone(const QPointF &pointer, const QPointF &corner, double halfSide);

// One step of a corner drag: the item grows only when both directions grow,
// shrinks as soon as one shrinks and keeps its aspect ratio. The opposite
// (top-left) corner stays where it is, so the dragged corner follows the
// pointer along the direction that decides the scale.
struct ScaleStep {
    bool valid = false;  // false: the step would leave a side below kMinimumSide
    double scale = 1.0;
    QRectF rect;         // (rect.x, rect.y, w * scale, h * scale)
};
ScaleStep ComputeScaleStep(const QRectF &rect, const QPointF &delta);

// In-area test of an item at scene position `scenePos` whose scene bounding
// rectangle has the size `boundsSize`, the artwork plus `margin`: position and
// size are truncated to whole mm first, so the artwork must lie within
// 0 <= x, x + width <= limitWidth, 0 <= y, y + height <= limitHeight.
bool InsideWorkArea(const QPointF &scenePos, const QSizeF &boundsSize, int margin,
                    int limitWidth, int limitHeight);

// The dashed outline of a selected item: green inside the work area, red outside.
QPen OutlinePen(bool inside);

}  // namespace ArtworkGeometry
