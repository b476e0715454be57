// DXF to SVG: the text is checked and cut to what dxflib reads safely,
// dxflib hands over the entities, which are turned into cubic segments in
// their block's coordinates, expanded through the inserts and written as SVG
// paths in millimetres; see dxfreader.h.

#include "vector/dxfreader.h"

#include "vector/svgreader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxArcStep = kPi / 8;  // 22.5 degrees a cubic: within 7e-8 of the radius
constexpr std::size_t kMaxValueLength = 1000;  // dxflib reads lines of up to 1023 characters
// About 67 million pairs.
constexpr long long kMaxPairs = 64LL << 20;
constexpr double kMaxCoordinate = 1e9;  // mm: a drawing reaching farther is refused

// Thrown from any step of the conversion; ConvertDxf catches it and hands the reason to its caller
// as the problem.
struct Refused {
    std::string reason;
};

// A subpath: start point, three points per cubic segment.
struct Subpath {
    // x and y alternate, so n cubics take 2 + 6n values. That is why tests for at least 8 values
    // below mean "draws at least one segment".
    std::vector<double> points;
    bool closed = false;
};

struct Matrix {
    // Laid out as in SVG's matrix(): x' = m0 x + m2 y + m4 and y' = m1 x + m3 y + m5.
    double m[6] = {1, 0, 0, 1, 0, 0};

    static Matrix Of(double a, double b, double c, double d, double e, double f)
    {
        Matrix r;
        r.m[0] = a, r.m[1] = b, r.m[2] = c, r.m[3] = d, r.m[4] = e, r.m[5] = f;
        return r;
    }
    // The inner matrix acts on a point first. A scale of 25.4 followed by Then of a shift by 1
    // gives a shift of 25.4.
    Matrix Then(const Matrix &inner) const  // this * inner
    {
        const double *a = m, *b = inner.m;
        return Of(a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
                  a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]);
    }
    void Apply(double x, double y, double &tx, double &ty) const
    {
        tx = m[0] * x + m[2] * y + m[4];
        ty = m[1] * x + m[3] * y + m[5];
    }
};

bool Finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// --- Geometry of entities, in their own coordinates ------------------------

void LineTo(Subpath &path, double x, double y)
{
    // The path must already have a start point. Control points sit at the thirds of the line: from
    // 0 to 3 they are 1 and 2.
    const double x0 = path.points[path.points.size() - 2], y0 = path.points.back();
    path.points.insert(path.points.end(),
                       {x0 + (x - x0) / 3, y0 + (y - y0) / 3, x0 + 2 * (x - x0) / 3, y0 + 2 * (y - y0) / 3, x, y});
}

// The arc of the ellipse c + cos t a + sin t b from t0 to t1 (either way),
// in cubic segments of at most kMaxArcStep; the subpath starts there when empty.
void ArcTo(Subpath &path, double cx, double cy, double ax, double ay, double bx, double by, double t0, double t1)
{
    // The small subtraction keeps rounding from adding a piece: a full turn is exactly 16 steps
    // and must not become 17. A sweep of zero still gives one piece.
    const int pieces = std::max(1, int(std::ceil(std::fabs(t1 - t0) / kMaxArcStep - 1e-9)));
    const double h = (t1 - t0) / pieces;
    // Length of the control arms relative to the tangent, about 0.1313 for a 22.5 degree piece. It
    // takes the sign of h, so clockwise arcs need no case of their own.
    const double k = 4.0 / 3 * std::tan(h / 4);
    const auto point = [&](double t, double &x, double &y) {
        x = cx + std::cos(t) * ax + std::sin(t) * bx;
        y = cy + std::cos(t) * ay + std::sin(t) * by;
    };
    const auto tangent = [&](double t, double &x, double &y) {
        x = -std::sin(t) * ax + std::cos(t) * bx;
        y = -std::sin(t) * ay + std::cos(t) * by;
    };
    double x, y;
    point(t0, x, y);
    // A path that already has points is taken to end where the arc begins; the arc's own start is
    // then not added.
    if (path.points.empty())
        path.points = {x, y};
    for (int i = 0; i < pieces; ++i) {
        // The last piece ends at t1 itself, so that rounding in the steps does not move the arc's
        // end.
        const double s0 = t0 + i * h, s1 = (i + 1 == pieces) ? t1 : s0 + h;
        double x0, y0, x1, y1, dx0, dy0, dx1, dy1;
        point(s0, x0, y0);
        point(s1, x1, y1);
        tangent(s0, dx0, dy0);
        tangent(s1, dx1, dy1);
        path.points.insert(path.points.end(), {x0 + k * dx0, y0 + k * dy0, x1 - k * dx1, y1 - k * dy1, x1, y1});
    }
}

// The segment from the subpath's end to (x, y) with a bulge: the tangent of a
// quarter of the included angle, positive counter-clockwise.
void BulgeTo(Subpath &path, double x, double y, double bulge)
{
    const double x0 = path.points[path.points.size() - 2], y0 = path.points.back();
    const double dx = x - x0, dy = y - y0, chord = std::hypot(dx, dy);
    // A zero or non-finite bulge is a straight line. Coinciding ends add nothing, since there is
    // no chord to build an arc on.
    if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge)) {
        if (chord > 0)
            LineTo(path, x, y);
        return;
    }
    // A bulge of 1 gives a half circle: for a chord of 2 the radius is 1 and the centre lies at
    // the chord's middle. A bulge of about 0.4142 gives 90 degrees, radius 1.414 and a centre 1
    // away from the chord.
    const double theta = 4 * std::atan(bulge);  // signed included angle
    const double radius = chord / (2 * std::sin(std::fabs(theta) / 2));
    // Negative for a clockwise arc of less than half a turn, which puts the centre to the right of
    // the chord; beyond half a turn the tangent changes sign and the centre changes sides.
    const double h = (chord / 2) / std::tan(theta / 2);  // from the chord's middle to the centre, leftwards
    const double cx = x0 + dx / 2 - dy / chord * h, cy = y0 + dy / 2 + dx / chord * h;
    const double start = std::atan2(y0 - cy, x0 - cx);
    ArcTo(path, cx, cy, radius, 0, 0, radius, start, start + theta);
    // Replaces the computed end by the exact vertex, so that the next segment starts there and
    // rounding does not add up along the polyline.
    path.points[path.points.size() - 2] = x;
    path.points.back() = y;
}

// --- Splines -----------------------------------------------------------------

struct Spline {
    int degree = 3;
    int flags = 0;
    std::vector<double> knots;
    std::vector<double> control;  // x, y, w
    std::vector<double> fit;      // x, y
};

// De Boor's point of the span i at t, in homogeneous coordinates (wx, wy, w).
void DeBoor(const Spline &s, int i, double t, double out[3])
{
    const int p = s.degree;
    // Room for degree 15, the highest SplinePath lets through.
    double d[16][3];
    for (int j = 0; j <= p; ++j) {
        // Span i lies between knots i and i + 1 and depends on the control points i - p to i, so i
        // must be at least p.
        const double *c = &s.control[3 * std::size_t(i - p + j)];
        // Coordinates are multiplied by their weight before blending; the caller divides by the
        // blended weight.
        d[j][0] = c[0] * c[2], d[j][1] = c[1] * c[2], d[j][2] = c[2];
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int idx = i - p + j;
            const double left = s.knots[std::size_t(idx)], right = s.knots[std::size_t(idx + p + 1 - r)];
            // Repeated knots make an interval of no length; its factor is then 0 instead of a
            // division by zero.
            const double alpha = right > left ? (t - left) / (right - left) : 0;
            for (int k = 0; k < 3; ++k)
                d[j][k] = (1 - alpha) * d[j - 1][k] + alpha * d[j][k];
        }
    std::memcpy(out, d[p], sizeof d[p]);
}

// The blossom of span i (non-rational) at the p arguments given.
void Blossom(const Spline &s, int i, const double *arguments, double out[2])
{
    const int p = s.degree;
    // Room for degree 3 only; ExactSpan calls it and SplinePath sends it no higher degree.
    double d[4][2];
    for (int j = 0; j <= p; ++j)
        d[j][0] = s.control[3 * std::size_t(i - p + j)], d[j][1] = s.control[3 * std::size_t(i - p + j) + 1];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int idx = i - p + j;
            const double left = s.knots[std::size_t(idx)], right = s.knots[std::size_t(idx + p + 1 - r)];
            // The same scheme as DeBoor's, except that each round has its own argument. With all
            // arguments equal it would give the curve's point there.
            const double alpha = right > left ? (arguments[r - 1] - left) / (right - left) : 0;
            d[j][0] = (1 - alpha) * d[j - 1][0] + alpha * d[j][0];
            d[j][1] = (1 - alpha) * d[j - 1][1] + alpha * d[j][1];
        }
    out[0] = d[p][0], out[1] = d[p][1];
}

// Span i's Bézier segment, raised to a cubic: exact.
void ExactSpan(const Spline &s, int i, Subpath &path)
{
    const int p = s.degree;
    const double a = s.knots[std::size_t(i)], b = s.knots[std::size_t(i + 1)];
    double bezier[4][2];
    for (int k = 0; k <= p; ++k) {
        double arguments[3];
        for (int r = 0; r < p; ++r)
            arguments[r] = r < p - k ? a : b;
        Blossom(s, i, arguments, bezier[k]);
    }
    if (path.points.empty())
        path.points = {bezier[0][0], bezier[0][1]};
    if (p == 1) {
        LineTo(path, bezier[1][0], bezier[1][1]);
    } else if (p == 2) {
        // Raises the quadratic to a cubic by moving two thirds of the way from each end to the
        // middle control point: 0, 3, 6 becomes 0, 2, 4, 6.
        path.points.insert(path.points.end(),
                           {bezier[0][0] + 2 * (bezier[1][0] - bezier[0][0]) / 3,
                            bezier[0][1] + 2 * (bezier[1][1] - bezier[0][1]) / 3,
                            bezier[2][0] + 2 * (bezier[1][0] - bezier[2][0]) / 3,
                            bezier[2][1] + 2 * (bezier[1][1] - bezier[2][1]) / 3, bezier[2][0], bezier[2][1]});
    } else {
        path.points.insert(path.points.end(), {bezier[1][0], bezier[1][1], bezier[2][0], bezier[2][1], bezier[3][0],
                                               bezier[3][1]});
    }
}

// Span i of any spline within the tolerance: the cubic through four of its
// points, halved until the curve lies within the tolerance of it.
void ApproximateSpan(const Spline &s, int i, double a, double b, double tolerance, int depth, Subpath &path)
{
    const auto at = [&](double t, double &x, double &y) {
        double h[3];
        DeBoor(s, i, t, h);
        x = h[2] != 0 ? h[0] / h[2] : 0;
        y = h[2] != 0 ? h[1] / h[2] : 0;
    };
    double q[4][2];
    for (int k = 0; k < 4; ++k)
        at(a + (b - a) * k / 3, q[k][0], q[k][1]);
    // Solves for the control points whose cubic passes through the samples at 0, 1/3, 2/3 and 1.
    // Samples 0, 1, 2, 3 give 1 and 2, the thirds of a straight line.
    const double c1x = (-5 * q[0][0] + 18 * q[1][0] - 9 * q[2][0] + 2 * q[3][0]) / 6;
    const double c1y = (-5 * q[0][1] + 18 * q[1][1] - 9 * q[2][1] + 2 * q[3][1]) / 6;
    const double c2x = (2 * q[0][0] - 9 * q[1][0] + 18 * q[2][0] - 5 * q[3][0]) / 6;
    const double c2y = (2 * q[0][1] - 9 * q[1][1] + 18 * q[2][1] - 5 * q[3][1]) / 6;
    double worst = 0;
    // The cubic meets the curve at the four samples, so the error is measured between them, once
    // in each of the three gaps.
    for (const double f : {0.125, 0.5, 0.875}) {
        double x, y;
        at(a + (b - a) * f, x, y);
        const double mf = 1 - f;
        const double bx = mf * mf * mf * q[0][0] + 3 * mf * mf * f * c1x + 3 * mf * f * f * c2x + f * f * f * q[3][0];
        const double by = mf * mf * mf * q[0][1] + 3 * mf * mf * f * c1y + 3 * mf * f * f * c2y + f * f * f * q[3][1];
        worst = std::fmax(worst, std::hypot(x - bx, y - by));
    }
    // The depth limit bounds a span to 65536 pieces, even where the tolerance cannot be met. The
    // halves are added in order, so the path stays connected.
    if (worst > tolerance && depth < 16) {
        ApproximateSpan(s, i, a, (a + b) / 2, tolerance, depth + 1, path);
        ApproximateSpan(s, i, (a + b) / 2, b, tolerance, depth + 1, path);
        return;
    }
    if (path.points.empty())
        path.points = {q[0][0], q[0][1]};
    path.points.insert(path.points.end(), {c1x, c1y, c2x, c2y, q[3][0], q[3][1]});
}

// A curve through fit points alone: cubic pieces with tangents from the
// neighbouring points, parameterised by chord length.
void ThroughFitPoints(const std::vector<double> &fit, Subpath &path)
{
    // Needs at least two points, which SplinePath checks; with none, n - 1 would wrap round.
    const std::size_t n = fit.size() / 2;
    std::vector<double> h(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = std::hypot(fit[2 * i + 2] - fit[2 * i], fit[2 * i + 3] - fit[2 * i + 1]);
    // Slope per unit of chord length: that of the single neighbouring chord at the ends, the mean
    // of both chords elsewhere. A chord of no length counts as slope 0.
    const auto slope = [&](std::size_t i, int axis) {
        const double *p = fit.data() + axis;
        if (i == 0)
            return h[0] > 0 ? (p[2] - p[0]) / h[0] : 0.0;
        if (i == n - 1)
            return h[n - 2] > 0 ? (p[2 * (n - 1)] - p[2 * (n - 2)]) / h[n - 2] : 0.0;
        const double before = h[i - 1] > 0 ? (p[2 * i] - p[2 * (i - 1)]) / h[i - 1] : 0.0;
        const double after = h[i] > 0 ? (p[2 * (i + 1)] - p[2 * i]) / h[i] : 0.0;
        return (before + after) / 2;
    };
    path.points = {fit[0], fit[1]};
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // A repeated point adds no piece. When all points coincide only the start remains, and
        // SplinePath then reports failure.
        if (!(h[i] > 0))
            continue;
        // A control arm is a third of the slope times the chord: two points 3 apart give controls
        // at 1 and 2.
        path.points.insert(path.points.end(),
                           {fit[2 * i] + slope(i, 0) * h[i] / 3, fit[2 * i + 1] + slope(i, 1) * h[i] / 3,
                            fit[2 * i + 2] - slope(i + 1, 0) * h[i] / 3, fit[2 * i + 3] - slope(i + 1, 1) * h[i] / 3,
                            fit[2 * i + 2], fit[2 * i + 3]});
    }
}

// False when the spline cannot be drawn (too few points, knots out of order).
bool SplinePath(const Spline &s, double tolerance, Subpath &path)
{
    const int p = s.degree;
    const int controls = int(s.control.size() / 3);
    // The knot vector must hold controls + degree + 1 sorted values, 8 for a cubic with four
    // control points. These checks also keep the indexes in DeBoor and Blossom within their
    // arrays.
    const bool usable = p >= 1 && p <= 15 && controls >= p + 1 && int(s.knots.size()) == controls + p + 1
        && std::is_sorted(s.knots.begin(), s.knots.end());
    // Without usable control data the fit points are drawn instead, if there are at least two.
    if (!usable) {
        if (s.fit.size() < 4)
            return false;
        ThroughFitPoints(s.fit, path);
        return path.points.size() >= 8;
    }
    bool rational = false;
    for (int j = 0; j < controls; ++j) {
        const double w = s.control[3 * std::size_t(j) + 2];
        // Written as a negation so that a weight that is not a number is refused as well. Positive
        // weights keep the division in ApproximateSpan away from zero.
        if (!(w > 0))
            return false;
        rational = rational || std::fabs(w - 1) > 1e-12;
    }
    // The curve is defined from knot p to knot `controls`. With knots 0 0 0 0 1 1 1 1 and four
    // control points only i = 3 is visited.
    for (int i = p; i < controls; ++i) {
        const double a = s.knots[std::size_t(i)], b = s.knots[std::size_t(i + 1)];
        if (!(b > a))
            continue;
        // Equal weights of 1 and a degree up to 3 convert without error; anything else is
        // approximated.
        if (!rational && p <= 3)
            ExactSpan(s, i, path);
        else
            ApproximateSpan(s, i, a, b, tolerance, 0, path);
    }
    path.closed = (s.flags & 1) != 0;
    return path.points.size() >= 8;
}

// --- The drawing as dxflib tells it --------------------------------------

struct Item {
    std::string layer;
    // In the coordinates of the block that holds it and in the file's units; Expand applies
    // placement and scale.
    Subpath path;
};

struct Insert {
    std::string block, layer;
    // Maps the block's coordinates, once its base point is taken off, to those of the block
    // holding the insert.
    Matrix placement;  // of one copy
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    double angle = 0;  // radians, for the rows and columns
    bool mirrored = false;
};

struct Block {
    // The base point is the one that lands on the insertion point.
    double baseX = 0, baseY = 0;
    std::vector<Item> items;
    std::vector<Insert> inserts;
};

// Receives the entities from dxflib and files them under the model or the block being read. Lines,
// circles, arcs and ellipses are complete in one call. Polylines and splines arrive in parts and
// are stored when the entity or sequence ends, so Finish has to be called after reading. current_
// points into this object, so a copy would keep writing into the original.
class Collector : public DL_CreationAdapter {
public:
    explicit Collector(double tolerance) : tolerance_(tolerance) {}

    void setVariableInt(const std::string &key, int value, int) override
    {
        if (key == "$INSUNITS")
            units_ = value;
    }

    void addLayer(const DL_LayerData &data) override
    {
        // A layer is hidden when it is frozen (flag 1), switched off, or has a negative colour
        // number, which is how DXF marks a layer as off.
        if ((data.flags & 1) != 0 || data.off || getAttributes().getColor() < 0)
            hiddenLayers_.insert(data.name);
    }

    void addBlock(const DL_BlockData &data) override
    {
        std::string name = data.name;
        // Only the first 12 characters are compared, so a name with a suffix such as *Model_Space0
        // also counts as the model.
        if (name.compare(0, 12, "*Model_Space") == 0 || name.compare(0, 12, "*MODEL_SPACE") == 0) {
            current_ = &model_;
            return;
        }
        Block &block = blocks_[name];
        // A block defined twice keeps only its last definition.
        block = Block();
        block.baseX = Finite({data.bpx}) ? data.bpx : 0;
        block.baseY = Finite({data.bpy}) ? data.bpy : 0;
        const bool paper = name.compare(0, 12, "*Paper_Space") == 0 || name.compare(0, 12, "*PAPER_SPACE") == 0;
        // With no current block, everything read up to endBlock is dropped. The pointer stays
        // valid as further blocks are added, since map entries do not move.
        current_ = paper ? nullptr : &block;
    }
    void endBlock() override { current_ = &model_; }

    void addLine(const DL_LineData &d) override
    {
        // A line of no length is counted as skipped, as it would draw nothing.
        if (!Finite({d.x1, d.y1, d.x2, d.y2}) || (d.x1 == d.x2 && d.y1 == d.y2))
            return Skip();
        Subpath path;
        path.points = {d.x1, d.y1};
        LineTo(path, d.x2, d.y2);
        Add(std::move(path), false);
    }

    void addCircle(const DL_CircleData &d) override
    {
        if (!Finite({d.cx, d.cy, d.radius}) || !(d.radius > 0))
            return Skip();
        Subpath path;
        ArcTo(path, d.cx, d.cy, d.radius, 0, 0, d.radius, 0, 2 * kPi);
        path.closed = true;
        Add(std::move(path), true);
    }

    void addArc(const DL_ArcData &d) override
    {
        if (!Finite({d.cx, d.cy, d.radius, d.angle1, d.angle2}) || !(d.radius > 0))
            return Skip();
        double a1 = d.angle1 * kPi / 180, a2 = d.angle2 * kPi / 180;
        // Brings the sweep into 0 to just under a full turn: from 350 to 10 degrees the difference
        // of -340 becomes 20, and the arc ends at 370.
        a2 = a1 + std::fmod(std::fmod(a2 - a1, 2 * kPi) + 2 * kPi, 2 * kPi);  // counter-clockwise
        // Equal angles leave no sweep and are taken as a full turn.
        if (!(a2 > a1))
            a2 = a1 + 2 * kPi;
        Subpath path;
        ArcTo(path, d.cx, d.cy, d.radius, 0, 0, d.radius, a1, a2);
        Add(std::move(path), true);
    }

    void addEllipse(const DL_EllipseData &d) override
    {
        if (!Finite({d.cx, d.cy, d.mx, d.my, d.ratio, d.angle1, d.angle2}) || !(d.ratio > 0)
            || (d.mx == 0 && d.my == 0))
            return Skip();
        double t1 = d.angle1, t2 = d.angle2;
        t2 = t1 + std::fmod(std::fmod(t2 - t1, 2 * kPi) + 2 * kPi, 2 * kPi);
        // Angles of 0 and 2 pi reduce to a sweep of 0, so a sweep near either zero or a full turn
        // means the whole ellipse.
        const bool whole = !(t2 - t1 > 1e-12) || std::fabs(t2 - t1 - 2 * kPi) < 1e-9;
        if (whole)
            t2 = t1 + 2 * kPi;
        Subpath path;
        // The minor axis is the major one turned by 90 degrees and scaled by the ratio.
        ArcTo(path, d.cx, d.cy, d.mx, d.my, -d.my * d.ratio, d.mx * d.ratio, t1, t2);
        path.closed = whole;
        Add(std::move(path), false);  // an ellipse lies in the drawing's own plane
    }

    void addPolyline(const DL_PolylineData &data) override
    {
        // Stores a polyline that is still pending before its vertices are cleared.
        FinishPolyline();
        polyline_ = true;
        polylineClosed_ = (data.flags & 1) != 0;
        polylineSkipped_ = (data.flags & (16 | 64)) != 0;  // meshes and polyface meshes
        // Direction, layer and space are taken now, because FinishPolyline may run when another
        // entity's attributes are already current.
        polylineMirrored_ = Mirrored();
        polylineLayer_ = getAttributes().getLayer();
        polylinePaper_ = getAttributes().isInPaperSpace();
        vertices_.clear();
    }
    void addVertex(const DL_VertexData &d) override
    {
        if (!polyline_)
            return;
        if (!Finite({d.x, d.y}))
            polylineSkipped_ = true;
        // Three values a vertex: x, y and the bulge of the segment that leaves it.
        vertices_.insert(vertices_.end(), {d.x, d.y, Finite({d.bulge}) ? d.bulge : 0.0});
    }

    void addSpline(const DL_SplineData &d) override
    {
        FinishPolyline();
        spline_ = Spline();
        spline_.degree = int(d.degree);
        spline_.flags = int(d.flags);
        splineOpen_ = true;
    }
    void addControlPoint(const DL_ControlPointData &d) override
    {
        if (splineOpen_)
            spline_.control.insert(spline_.control.end(), {d.x, d.y, d.w});
    }
    void addFitPoint(const DL_FitPointData &d) override
    {
        if (splineOpen_)
            spline_.fit.insert(spline_.fit.end(), {d.x, d.y});
    }
    void addKnot(const DL_KnotData &d) override
    {
        if (splineOpen_)
            spline_.knots.push_back(d.k);
    }

    void endEntity() override
    {
        if (splineOpen_) {
            // Cleared first, so that each early return below also ends the spline.
            splineOpen_ = false;
            for (double v : spline_.control)
                if (!std::isfinite(v))
                    return Skip();
            for (double v : spline_.fit)
                if (!std::isfinite(v))
                    return Skip();
            for (double v : spline_.knots)
                if (!std::isfinite(v))
                    return Skip();
            // Values are known to be finite here, which the sorting check on the knots in
            // SplinePath depends on.
            Subpath path;
            if (!SplinePath(spline_, tolerance_, path))
                return Skip();
            Add(std::move(path), false);
            return;
        }
        FinishPolyline();
    }
    void endSequence() override { FinishPolyline(); }

    void addInsert(const DL_InsertData &d) override
    {
        FinishPolyline();
        // Inserts in paper space are passed over without counting as skipped.
        if (!Current())
            return;
        if (!Finite({d.ipx, d.ipy, d.sx, d.sy, d.angle, d.colSp, d.rowSp}) || d.name.empty())
            return Skip();
        Insert insert;
        insert.block = d.name;
        insert.layer = getAttributes().getLayer();
        const double angle = d.angle * kPi / 180;
        const double c = std::cos(angle), s = std::sin(angle);
        insert.angle = angle;
        // Scales, then turns, then moves. At 90 degrees with scales 2 and 1, the block's point (1,
        // 0) lands 2 above the insertion point.
        insert.placement = Matrix::Of(c * d.sx, s * d.sx, -s * d.sy, c * d.sy, d.ipx, d.ipy);
        // Counts of zero or less mean one copy; the upper limit bounds a single direction, and
        // Expand bounds the entities drawn in total.
        insert.columns = std::max(1, std::min(d.cols, 100000));
        insert.rows = std::max(1, std::min(d.rows, 100000));
        insert.columnSpacing = d.colSp;
        insert.rowSpacing = d.rowSp;
        insert.mirrored = Mirrored();
        Current()->inserts.push_back(std::move(insert));
    }

    // What the file holds once read.
    int Units() const { return units_; }
    const Block &Model() const { return model_; }
    const std::map<std::string, Block> &Blocks() const { return blocks_; }
    bool Hidden(const std::string &layer) const
    {
        // Only Defpoints is matched without regard to case; other hidden layers must match the
        // layer table's name exactly.
        std::string lower = layer;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return lower == "defpoints" || hiddenLayers_.count(layer) > 0;
    }
    long Skipped() const { return skipped_; }

    void Finish() { FinishPolyline(); }

private:
    // Null for paper space, by the entity's own attribute or by the block being read; callers must
    // drop the entity then.
    Block *Current() { return getAttributes().isInPaperSpace() ? nullptr : current_; }

    // The entity's plane faces away (extrusion 0, 0, -1): its x runs the other way.
    bool Mirrored()
    {
        const DL_Extrusion *e = getExtrusion();
        return e && e->getDirection() && e->getDirection()[2] < 0;
    }

    void Skip() { ++skipped_; }

    // planar: given in the entity's own coordinate system (mirrored when its extrusion points down).
    void Add(Subpath path, bool planar)
    {
        Block *block = Current();
        if (!block)
            return;
        // Negating x on control points as well as end points mirrors the curve exactly.
        if (planar && Mirrored())
            for (std::size_t i = 0; i < path.points.size(); i += 2)
                path.points[i] = -path.points[i];
        block->items.push_back({getAttributes().getLayer(), std::move(path)});
    }

    void FinishPolyline()
    {
        // Does nothing without a pending polyline, so any callback may call it.
        if (!polyline_)
            return;
        polyline_ = false;
        const std::size_t n = vertices_.size() / 3;
        // Uses the paper space flag saved at the start, and current_ directly, since Current()
        // would look at the attributes of whatever entity is being read now.
        if (polylineSkipped_ || polylinePaper_ || n < 2 || !current_)
            return;
        Subpath path;
        path.points = {vertices_[0], vertices_[1]};
        // The segment into vertex i is bent by the bulge of vertex i - 1.
        for (std::size_t i = 1; i < n; ++i)
            BulgeTo(path, vertices_[3 * i], vertices_[3 * i + 1], vertices_[3 * (i - 1) + 2]);
        // The closing segment takes the last vertex's bulge. If the last vertex repeats the first,
        // BulgeTo adds nothing.
        if (polylineClosed_)
            BulgeTo(path, vertices_[0], vertices_[1], vertices_[3 * (n - 1) + 2]);
        // Vertices that all coincide leave only the start point.
        if (path.points.size() < 8)
            return Skip();
        path.closed = polylineClosed_;
        if (polylineMirrored_)
            for (std::size_t i = 0; i < path.points.size(); i += 2)
                path.points[i] = -path.points[i];
        current_->items.push_back({polylineLayer_, std::move(path)});
    }

    double tolerance_;
    int units_ = 0;
    std::set<std::string> hiddenLayers_;
    Block model_;
    std::map<std::string, Block> blocks_;
    Block *current_ = &model_;
    bool polyline_ = false, polylineClosed_ = false, polylineSkipped_ = false, polylineMirrored_ = false;
    bool polylinePaper_ = false;
    std::string polylineLayer_;
    std::vector<double> vertices_;
    Spline spline_;
    bool splineOpen_ = false;
    long skipped_ = 0;
};

// --- Checking the text before dxflib reads it ---------------------------

struct Pair {
    int code;
    // A view into the text being converted, which has to outlive the pairs.
    std::string_view value;
};

bool ParseCode(std::string_view text, int &code)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), code);
    // The whole trimmed line must be the number: "  0" passes, while "10x" and an empty line do
    // not.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::vector<Pair> Pairs(const char *text, std::size_t size)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one past the end so that a last line without a line end is kept. A newline, a carriage
    // return and the two together each end one line.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text + start, i - start);
            if (i < size && text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    std::vector<Pair> pairs;
    // A line without a partner is ignored, including the empty one after a final newline: "0",
    // "EOF", "" makes one pair.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        Pair pair;
        if (!ParseCode(lines[i], pair.code))
            throw Refused{"Line " + std::to_string(i + 1) + " should hold a group code (a number) but holds \""
                          + std::string(lines[i].substr(0, 40)) + "\": the file is not an ASCII DXF file."};
        // Longer values are cut to stay within the line length dxflib reads.
        pair.value = lines[i + 1].substr(0, kMaxValueLength);
        pairs.push_back(pair);
        if (static_cast<long long>(pairs.size()) > kMaxPairs)
            throw Refused{"The file holds more DXF groups than Kestrova reads."};
    }
    return pairs;
}

// Entities that draw, and the section, table and block markers that give them their place. The
// match is exact, and other types do not reach dxflib.
bool IsKeptType(std::string_view type)
{
    static const char *const kKept[] = {"SECTION", "ENDSEC", "TABLE", "ENDTAB", "LAYER", "BLOCK", "ENDBLK",
                                        "LINE", "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND", "CIRCLE", "ARC",
                                        "ELLIPSE", "SPLINE", "INSERT", "EOF"};
    for (const char *kept : kKept)
        if (type == kept)
            return true;
    return false;
}

// Entities that draw something in a CAD program but not here.
bool IsDrawnType(std::string_view type)
{
    static const char *const kDrawn[] = {"TEXT", "MTEXT", "DIMENSION", "HATCH", "POINT", "SOLID", "TRACE", "3DFACE",
                                         "LEADER", "MLEADER", "MULTILEADER", "IMAGE", "REGION", "3DSOLID", "BODY",
                                         "ATTRIB", "ATTDEF", "XLINE", "RAY", "MLINE", "WIPEOUT", "TOLERANCE",
                                         "HELIX", "OLE2FRAME", "ARC_DIMENSION", "SURFACE", "MESH"};
    for (const char *drawn : kDrawn)
        if (type == drawn)
            return true;
    return false;
}

void Append(std::string &out, int code, std::string_view value)
{
    // A DXF group is two lines, the code and then its value.
    out += std::to_string(code);
    out.push_back('\n');
    out.append(value.data(), value.size());
    out.push_back('\n');
}

// One kept entity's groups, with the counts dxflib allocates for cut to what
// the entity holds and groups before their count (which dxflib would write
// before its array) left out.
void AppendEntity(std::string &out, std::string_view type, const Pair *begin, const Pair *end, bool &usable)
{
    const bool lwpolyline = type == "LWPOLYLINE", spline = type == "SPLINE";
    usable = true;
    if (!lwpolyline && !spline) {
        for (const Pair *p = begin; p != end; ++p)
            Append(out, p->code, p->value);
        return;
    }
    // How often each counted group occurs, and whether its count comes first.
    std::unordered_map<int, long> occurs;
    for (const Pair *p = begin; p != end; ++p)
        ++occurs[p->code];
    // The count group that must come before a given group, or 0 for a group that needs none: for a
    // spline, 72 counts knots, 73 control points and 74 fit points.
    const auto countCode = [&](int code) -> int {
        if (lwpolyline)
            return (code == 10 || code == 20 || code == 30 || code == 42) ? 90 : 0;
        if (code == 40)
            return 72;
        if (code == 10 || code == 20 || code == 30 || code == 41)
            return 73;
        if (code == 11 || code == 21 || code == 31)
            return 74;
        return 0;
    };
    // How many elements the entity really has for a count, judged by its knots or by the x
    // coordinates of its points.
    const auto holds = [&](int count) -> long {
        return count == 90 ? occurs[10] : count == 72 ? occurs[40] : count == 73 ? occurs[10] : occurs[11];
    };
    if (lwpolyline ? occurs[90] == 0 : occurs[73] == 0 && occurs[74] == 0) {
        usable = false;  // without its count dxflib would reuse the last entity's points
        return;
    }
    std::set<int> counted;
    bool sinceVertex = false;  // a 10 came after the last count (for 42)
    for (const Pair *p = begin; p != end; ++p) {
        if (p->code == 90 || (spline && (p->code == 72 || p->code == 73 || p->code == 74))) {
            long value = 0;
            std::from_chars(p->value.data(), p->value.data() + p->value.size(), value);
            const long have = holds(p->code);
            // A polyline claiming a million vertices but holding four groups 10 is passed on with
            // a count of 4, so the size dxflib allocates is bounded by the file's own contents.
            value = std::max(0L, std::min(value, have));
            Append(out, p->code, std::to_string(value));
            counted.insert(p->code);
            sinceVertex = false;
            continue;
        }
        // Elements ahead of their count are left out, as no array has been allocated for them yet.
        const int count = countCode(p->code);
        if (count != 0 && !counted.count(count))
            continue;
        if (lwpolyline && p->code == 10)
            sinceVertex = true;
        // A bulge belongs to the vertex before it, so one that comes before the first vertex has
        // nowhere to go.
        if (lwpolyline && p->code == 42 && !sinceVertex)
            continue;
        Append(out, p->code, p->value);
    }
}

// The text dxflib is given: the groups of the header's $INSUNITS, the layer
// table, blocks and the entities drawn here; counts of what was left out.
std::string SafeText(const std::vector<Pair> &pairs, std::map<std::string, long> &leftOut, long &malformed)
{
    std::string out;
    std::size_t i = 0;
    while (i < pairs.size()) {
        const Pair &head = pairs[i];
        // An entity or header variable runs up to the next group 0 or 9.
        std::size_t j = i + 1;
        while (j < pairs.size() && pairs[j].code != 0 && pairs[j].code != 9)
            ++j;
        // Of the header only the units are passed on.
        if (head.code == 9) {
            if (head.value == "$INSUNITS")
                for (std::size_t k = i; k < j; ++k)
                    Append(out, pairs[k].code, pairs[k].value);
        } else if (head.code == 0) {
            if (IsKeptType(head.value)) {
                bool usable = true;
                // Built apart from the output, so that an unusable entity can be dropped whole,
                // with its type line.
                std::string entity;
                Append(entity, head.code, head.value);
                AppendEntity(entity, head.value, pairs.data() + i + 1, pairs.data() + j, usable);
                if (usable)
                    out += entity;
                else
                    ++malformed;
            } else if (IsDrawnType(head.value)) {
                ++leftOut[std::string(head.value)];
            }
        }
        i = j;
    }
    // Added in any case, so that a file that breaks off early still ends properly for dxflib.
    out += "0\nEOF\n";
    return out;
}

// --- The SVG document ----------------------------------------------------------

double MillimetresPerUnit(int units, bool &known)
{
    // Indexed by the $INSUNITS value: 1 gives 25.4 and 6 gives 1000. Value 0, no unit, is read as
    // millimetres; values outside 0 to 16 also give 1 but are reported as not known.
    static const double kTable[] = {1, 25.4, 304.8, 1609344, 1, 10, 1000, 1e6, 25.4e-6, 0.0254, 914.4,
                                    1e-7, 1e-6, 1e-3, 100, 10000, 100000};
    known = units >= 0 && units < int(sizeof kTable / sizeof kTable[0]);
    return known ? kTable[units] : 1;
}

struct Extent {
    // Starts inside out, so the first point sets all four sides. An extent that got no points
    // keeps max below min, which ConvertDxf tests for.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;

    void Add(double x, double y)
    {
        minX = std::fmin(minX, x), maxX = std::fmax(maxX, x);
        minY = std::fmin(minY, y), maxY = std::fmax(maxY, y);
    }
    // The cubic's own extremes, where its derivative is zero on each axis.
    void AddCubic(const double *p)
    {
        Add(p[0], p[1]);
        Add(p[6], p[7]);
        for (int axis = 0; axis < 2; ++axis) {
            const double a = p[axis], b = p[2 + axis], c = p[4 + axis], d = p[6 + axis];
            // A third of the derivative, as qa t² + qb t + qc. For 0, 3, 3, 0 this is -6t + 3,
            // zero at 0.5, where the curve reaches 2.25 although its control points reach 3.
            const double qa = -a + 3 * b - 3 * c + d, qb = 2 * (a - 2 * b + c), qc = b - a;
            double roots[2];
            int n = 0;
            // The square term is compared with the size of the coordinates; when it is negligible
            // the equation is solved as linear, to avoid dividing by almost nothing.
            if (std::fabs(qa) < 1e-15 * (std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d) + 1)) {
                if (qb != 0)
                    roots[n++] = -qc / qb;
            } else {
                const double disc = qb * qb - 4 * qa * qc;
                if (disc >= 0) {
                    roots[n++] = (-qb + std::sqrt(disc)) / (2 * qa);
                    roots[n++] = (-qb - std::sqrt(disc)) / (2 * qa);
                }
            }
            for (int k = 0; k < n; ++k) {
                const double t = roots[k];
                // Roots outside the segment do not lie on the curve drawn, and the ends are
                // already added.
                if (!(t > 0 && t < 1))
                    continue;
                const double mt = 1 - t;
                const double x = mt * mt * mt * p[0] + 3 * mt * mt * t * p[2] + 3 * mt * t * t * p[4] + t * t * t * p[6];
                const double y = mt * mt * mt * p[1] + 3 * mt * mt * t * p[3] + 3 * mt * t * t * p[5] + t * t * t * p[7];
                Add(x, y);
            }
        }
    }
};

// The expanded drawing: per layer, its closed and its open subpaths in mm, y up.
struct Expanded {
    // For each layer name, the closed subpaths first and the open ones second. The map's order by
    // name is the order in the SVG.
    std::map<std::string, std::pair<std::vector<Subpath>, std::vector<Subpath>>> layers;
    // Counts placed entities over the whole expansion, not per block, so nested inserts cannot
    // multiply past the limit.
    long instances = 0;
    long points = 0;
    long cycles = 0;
    long missingBlocks = 0;
    long hidden = 0;
};

// Draws a block's items through `matrix`, then calls itself for each copy of each insert. `chain`
// holds the blocks being expanded at this moment, and `out` collects results and limits across all
// calls.
void Expand(const Collector &collector, const Block &block, const Matrix &matrix, const std::string &insertLayer,
            int depth, std::vector<const Block *> &chain, Expanded &out)
{
    for (const Item &item : block.items) {
        // An entity on layer 0 inside a block takes the layer of its insert. At the top level
        // there is no insert, so it stays on layer 0.
        const std::string &layer = (item.layer == "0" && !insertLayer.empty()) ? insertLayer : item.layer;
        if (collector.Hidden(layer)) {
            ++out.hidden;
            continue;
        }
        if (++out.instances > kMaxDxfInstances)
            throw Refused{"The drawing repeats its entities through inserts more than " + std::to_string(kMaxDxfInstances)
                          + " times."};
        out.points += long(item.path.points.size() / 2);
        if (out.points > MaxSvgPoints())
            throw Refused{"The drawing holds more than " + std::to_string(MaxSvgPoints()) + " points."};
        Subpath placed = item.path;
        // Reads from the block's item and writes to the copy, as the same item may be placed again
        // by other inserts.
        for (std::size_t i = 0; i + 1 < placed.points.size(); i += 2)
            matrix.Apply(item.path.points[i], item.path.points[i + 1], placed.points[i], placed.points[i + 1]);
        auto &lists = out.layers[layer];
        (placed.closed ? lists.first : lists.second).push_back(std::move(placed));
    }
    for (const Insert &insert : block.inserts) {
        const std::string &layer = (insert.layer == "0" && !insertLayer.empty()) ? insertLayer : insert.layer;
        if (collector.Hidden(layer)) {
            ++out.hidden;
            continue;
        }
        const auto found = collector.Blocks().find(insert.block);
        if (found == collector.Blocks().end()) {
            ++out.missingBlocks;
            continue;
        }
        const Block &inner = found->second;
        // A block already in the chain would contain itself; the depth limit stops long nesting
        // that has no cycle.
        if (depth >= kMaxDxfInsertDepth || std::find(chain.begin(), chain.end(), &inner) != chain.end()) {
            ++out.cycles;
            continue;
        }
        chain.push_back(&inner);
        const double c = std::cos(insert.angle), s = std::sin(insert.angle);
        for (int row = 0; row < insert.rows; ++row)
            for (int column = 0; column < insert.columns; ++column) {
                const double dx = column * insert.columnSpacing, dy = row * insert.rowSpacing;
                Matrix placement = insert.placement;
                // Copies are spaced along the insert's turned axes, not scaled by it: at 90
                // degrees a column spacing of 10 moves the next column 10 upwards.
                placement.m[4] += c * dx - s * dy;
                placement.m[5] += s * dx + c * dy;
                Matrix local = matrix;
                // A mirrored insert was given in a plane facing the other way, so x is negated
                // after the placement and before the outer matrix.
                if (insert.mirrored)
                    local = local.Then(Matrix::Of(-1, 0, 0, 1, 0, 0));
                // Read from right to left: the block's base point is taken off first, then the
                // copy is placed.
                local = local.Then(placement).Then(Matrix::Of(1, 0, 0, 1, -inner.baseX, -inner.baseY));
                Expand(collector, inner, local, layer, depth + 1, chain, out);
            }
        // Removed once its copies are drawn, so the same block may be inserted again beside this
        // one.
        chain.pop_back();
    }
}

void Number(std::string &out, double v)
{
    char text[32];
    // Negating y turns 0 into -0, which would be written as "-0"; the comparison holds for both
    // and writes 0.
    std::snprintf(text, sizeof text, "%.10g", v == 0 ? 0.0 : v);
    out += text;
}

// Path data of subpaths in mm, y turned downwards.
std::string PathData(const std::vector<Subpath> &subpaths)
{
    std::string d;
    for (const Subpath &path : subpaths) {
        const std::vector<double> &p = path.points;
        d += 'M';
        Number(d, p[0]);
        d += ' ';
        Number(d, -p[1]);
        // One C command a cubic, with six values and every second one negated, as SVG's y axis
        // points down.
        for (std::size_t i = 2; i + 5 < p.size(); i += 6) {
            d += 'C';
            for (int k = 0; k < 6; ++k) {
                if (k > 0)
                    d += ' ';
                Number(d, k % 2 == 0 ? p[i + k] : -p[i + k]);
            }
        }
        if (path.closed)
            d += 'Z';
    }
    return d;
}

}  // namespace

bool IsDxfName(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return suffix == ".dxf";
}

// Runs the steps in turn: split and filter the text, let dxflib read it, expand the inserts in
// millimetres, measure, and write the SVG with its messages. On failure it returns false with the
// reason in `problem` and an empty document. Only Refused is caught, so other exceptions reach the
// caller.
bool ConvertDxf(const char *text, std::size_t size, double tolerance, DxfDocument &document, std::string &problem)
{
    document = DxfDocument();
    problem.clear();
    try {
        static const char kBinary[] = "AutoCAD Binary DXF";
        // Checked first, as Pairs would otherwise refuse the file with a less helpful message
        // about a group code. The string's terminator is not compared.
        if (size >= sizeof kBinary - 1 && std::memcmp(text, kBinary, sizeof kBinary - 1) == 0)
            throw Refused{"It is a binary DXF file; Kestrova reads ASCII DXF (save the drawing as ASCII DXF)."};
        std::map<std::string, long> leftOut;
        long malformed = 0;
        const std::string safe = SafeText(Pairs(text, size), leftOut, malformed);

        Collector collector(tolerance > 0 ? tolerance : 0.01);
        {
            // dxflib counts lines in a variable of its own.
            static std::mutex dxflibMutex;
            // Held only while dxflib reads; conversions on other threads can do the remaining
            // steps at the same time.
            const std::lock_guard<std::mutex> lock(dxflibMutex);
            std::istringstream stream(safe);
            DL_Dxf dxf;
            dxf.in(stream, &collector);
            // Stores a polyline that no later entity or sequence end has completed.
            collector.Finish();
        }
        bool knownUnits = true;
        const double mm = MillimetresPerUnit(collector.Units(), knownUnits);
        if (!knownUnits)
            document.messages.push_back("The drawing's units ($INSUNITS " + std::to_string(collector.Units())
                                        + ") are not known here; it is read in millimetres.");

        Expanded expanded;
        std::vector<const Block *> chain;
        // The outermost matrix is the unit scale, so all that Expand collects is in millimetres,
        // and the size checks below work in millimetres too.
        Expand(collector, collector.Model(), Matrix::Of(mm, 0, 0, mm, 0, 0), std::string(), 0, chain, expanded);

        Extent extent;
        for (const auto &layer : expanded.layers)
            for (const std::vector<Subpath> *list : {&layer.second.first, &layer.second.second})
                for (const Subpath &path : *list)
                    for (std::size_t i = 0; i + 7 < path.points.size(); i += 6)
                        extent.AddCubic(&path.points[i]);
        // Refuses an extent without points, and one that is a single point.
        if (!(extent.maxX >= extent.minX) || !(extent.maxY >= extent.minY)
            || (extent.maxX == extent.minX && extent.maxY == extent.minY))
            throw Refused{"It draws nothing Kestrova reads: no lines, arcs, circles, ellipses, polylines or splines "
                          "on a visible layer of model space."};
        // Negated so that an infinite coordinate is refused as well.
        if (!(std::fmax(std::fabs(extent.minX), std::fabs(extent.maxX)) <= kMaxCoordinate)
            || !(std::fmax(std::fabs(extent.minY), std::fabs(extent.maxY)) <= kMaxCoordinate))
            throw Refused{"Its coordinates reach beyond 1000 km, too far to draw."};
        // A drawing of one straight line still gets a page with an area.
        const double larger = std::fmax(extent.maxX - extent.minX, extent.maxY - extent.minY);
        // A side is widened to at least a thousandth of the longer one: a level line of 100 mm
        // gets a page of 100 by 0.1, with 0.05 added above and below it.
        const double padX = std::fmax(0.0, larger * 1e-3 - (extent.maxX - extent.minX)) / 2;
        const double padY = std::fmax(0.0, larger * 1e-3 - (extent.maxY - extent.minY)) / 2;
        // With y turned downwards the highest point becomes the top edge: a maximum of 50 gives a
        // top of -50.
        const double left = extent.minX - padX, top = -(extent.maxY + padY);
        document.left = left;
        document.top = top;
        document.width = extent.maxX - extent.minX + 2 * padX;
        document.height = extent.maxY - extent.minY + 2 * padY;

        std::string &svg = document.svg;
        svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
        Number(svg, document.width);
        svg += "mm\" height=\"";
        Number(svg, document.height);
        svg += "mm\" viewBox=\"";
        Number(svg, left);
        svg += ' ';
        Number(svg, top);
        svg += ' ';
        Number(svg, document.width);
        svg += ' ';
        Number(svg, document.height);
        svg += "\">\n<g stroke=\"#000\" stroke-width=\"";
        // 0.2 percent of the longer side but at least 0.05 mm: 0.2 for a drawing of 100 mm, 0.05
        // for one of 10 mm.
        Number(svg, std::fmax(larger * 0.002, 0.05));
        svg += "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
        for (const auto &layer : expanded.layers) {
            // All closed subpaths of a layer share one path, so that the even-odd rule leaves an
            // outline inside another as a hole.
            if (!layer.second.first.empty())
                svg += "<path fill=\"#d8d8d8\" fill-rule=\"evenodd\" d=\"" + PathData(layer.second.first) + "\"/>\n";
            if (!layer.second.second.empty())
                svg += "<path fill=\"none\" d=\"" + PathData(layer.second.second) + "\"/>\n";
        }
        svg += "</g>\n</svg>\n";

        if (!leftOut.empty()) {
            long count = 0;
            std::string types;
            for (const auto &type : leftOut) {
                count += type.second;
                types += (types.empty() ? "" : ", ") + type.first;
            }
            document.messages.push_back(std::to_string(count) + " entities that Kestrova does not draw were left out ("
                                        + types + ").");
        }
        // Adds entities dropped from the text for want of a count to those the collector refused.
        if (malformed + collector.Skipped() > 0)
            document.messages.push_back(std::to_string(malformed + collector.Skipped())
                                        + " entities that cannot be drawn (missing or impossible values) were left out.");
        if (expanded.hidden > 0)
            document.messages.push_back(std::to_string(expanded.hidden)
                                        + " entities on layers that are off or frozen (or Defpoints) were left out.");
        if (expanded.missingBlocks > 0)
            document.messages.push_back(std::to_string(expanded.missingBlocks)
                                        + " inserts of blocks the file does not hold were left out.");
        if (expanded.cycles > 0)
            document.messages.push_back(std::to_string(expanded.cycles) + " inserts that contain themselves or nest deeper than "
                                        + std::to_string(kMaxDxfInsertDepth) + " were left out.");
        return true;
    } catch (const Refused &refused) {
        // Discards what was already filled in, messages included.
        document = DxfDocument();
        problem = refused.reason;
        return false;
    }
}
