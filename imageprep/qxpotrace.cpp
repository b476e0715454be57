#include "imageprep/qxpotrace.h"

#include "imageprep/potracebitmap.h"

#include <memory>

namespace {

using ParamPtr = std::unique_ptr<potrace_param_t, decltype(&potrace_param_free)>;
using StatePtr = std::unique_ptr<potrace_state_t, decltype(&potrace_state_free)>;

QPointF ToPoint(const potrace_dpoint_t &p)
{
    return QPointF(p.x, p.y);
}

// Points of the cubic Bézier from a to b with controls u and w, at t = k/steps
// for k = 1 ... steps (a itself is already in the polygon).
void AppendBezier(QPolygonF &polygon, const QPointF &a, const QPointF &u, const QPointF &w,
                  const QPointF &b, int steps)
{
    for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        const double s = 1.0 - t;
        polygon << s * s * s * a + 3.0 * s * s * t * u + 3.0 * s * t * t * w + t * t * t * b;
    }
}

// The closed curve as a polygon; the closing point is not repeated.
QPolygonF FlattenCurve(const potrace_curve_t &curve, int steps)
{
    QPolygonF polygon;
    if (curve.n < 1)
        return polygon;
    QPointF current = ToPoint(curve.c[curve.n - 1][2]);
    polygon << current;
    for (int i = 0; i < curve.n; ++i) {
        const QPointF end = ToPoint(curve.c[i][2]);
        if (curve.tag[i] == POTRACE_CORNER)
            polygon << ToPoint(curve.c[i][1]) << end;
        else
            AppendBezier(polygon, current, ToPoint(curve.c[i][0]), ToPoint(curve.c[i][1]), end,
                         steps);
        current = end;
    }
    polygon.removeLast(); // equals the first point
    return polygon;
}

// Walks the forest of outlines: every positive path becomes one polygon with its
// negative children as holes; the positive paths inside those holes follow as
// polygons of their own.
void CollectPolygons(const potrace_path_t *siblings, int steps, QList<QxPotrace::Polygon> &out)
{
    for (const potrace_path_t *path = siblings; path; path = path->sibling) {
        QxPotrace::Polygon polygon;
        polygon.boundary = FlattenCurve(path->curve, steps);
        for (const potrace_path_t *hole = path->childlist; hole; hole = hole->sibling)
            polygon.holes << FlattenCurve(hole->curve, steps);
        out << polygon;
        for (const potrace_path_t *hole = path->childlist; hole; hole = hole->sibling)
            CollectPolygons(hole->childlist, steps, out);
    }
}

} // namespace

QxPotrace::QxPotrace() = default;

void QxPotrace::setBezierPrecision(int precision)
{
    bezierPrecision = qMax(1, precision);
}

void QxPotrace::setSpeckleArea(int area)
{
    speckleArea = qMax(0, area);
}

bool QxPotrace::trace(const QImage &image)
{
    tracedPolygons.clear();
    if (image.isNull())
        return false;

    PackedBitmap packed;
    PackDarkPixels(image, packed);

    ParamPtr param(potrace_param_default(), &potrace_param_free);
    if (!param)
        return false;
    param->turdsize = speckleArea;

    StatePtr state(potrace_trace(param.get(), &packed.bitmap), &potrace_state_free);
    if (!state || state->status != POTRACE_STATUS_OK)
        return false;

    CollectPolygons(state->plist, bezierPrecision, tracedPolygons);
    return true;
}
