// Cubic path clipping: the signed distance of a cubic to a line is itself a
// cubic in Bernstein form whose coefficients are the control points'
// distances, so each crossing is a root of a one-variable cubic on [0, 1].

#include "vector/pathclip.h"

#include <algorithm>
#include <cmath>

namespace {

// Power-basis coefficients of the Bernstein cubic with values d0 ... d3:
// f(t) = ((k3 t + k2) t + k1) t + k0.
struct Cubic {
    double k0, k1, k2, k3;

    explicit Cubic(const double d[4])
        : k0(d[0]), k1(3 * (d[1] - d[0])), k2(3 * (d[0] - 2 * d[1] + d[2])),
          k3(-d[0] + 3 * d[1] - 3 * d[2] + d[3])
    {
    }
    double operator()(double t) const { return ((k3 * t + k2) * t + k1) * t + k0; }
};

// Roots of the derivative in (0, 1), ascending.
int TurningPoints(const Cubic &f, double out[2])
{
    const double a = 3 * f.k3, b = 2 * f.k2, c = f.k1;
    int n = 0;
    const auto keep = [&](double t) {
        if (t > 0 && t < 1 && std::isfinite(t))
            out[n++] = t;
    };
    if (std::fabs(a) < 1e-300) {
        if (std::fabs(b) > 1e-300)
            keep(-c / b);
    } else {
        const double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
            keep(q / a);
            if (q != 0)
                keep(c / q);
        }
    }
    if (n == 2 && out[0] > out[1])
        std::swap(out[0], out[1]);
    return n;
}

// Crossings of f through zero inside (0, 1), by bisection on each stretch
// where f is monotone: robust where closed formulas lose their digits.
void Crossings(const Cubic &f, std::vector<double> &ts)
{
    double bounds[4] = {0, 0, 0, 1};
    double turning[2];
    const int n = TurningPoints(f, turning);
    for (int i = 0; i < n; ++i)
        bounds[1 + i] = turning[i];
    bounds[1 + n] = 1;
    for (int i = 0; i <= n; ++i) {
        double lo = bounds[i], hi = bounds[i + 1];
        double flo = f(lo), fhi = f(hi);
        if ((flo < 0) == (fhi < 0))
            continue;
        for (int k = 0; k < 60 && hi - lo > 1e-15; ++k) {
            const double mid = 0.5 * (lo + hi);
            const double fm = f(mid);
            if ((fm < 0) == (flo < 0))
                lo = mid, flo = fm;
            else
                hi = mid;
        }
        const double t = 0.5 * (lo + hi);
        if (t > 0 && t < 1)
            ts.push_back(t);
    }
}

struct Point {
    double x, y;
};

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Point Evaluate(const Point p[4], double t)
{
    const Point a = Lerp(p[0], p[1], t), b = Lerp(p[1], p[2], t), c = Lerp(p[2], p[3], t);
    const Point d = Lerp(a, b, t), e = Lerp(b, c, t);
    return Lerp(d, e, t);
}

// The part of the cubic p between t0 and t1 (0 <= t0 < t1 <= 1).
void SubCurve(const Point p[4], double t0, double t1, Point out[4])
{
    // Split at t1 and keep the first part, then split that at t0 / t1 and keep the second.
    Point q[4];
    {
        const Point a = Lerp(p[0], p[1], t1), b = Lerp(p[1], p[2], t1), c = Lerp(p[2], p[3], t1);
        const Point d = Lerp(a, b, t1), e = Lerp(b, c, t1);
        q[0] = p[0], q[1] = a, q[2] = d, q[3] = Lerp(d, e, t1);
    }
    if (t1 >= 1)
        q[3] = p[3];
    const double s = (t1 > 0) ? t0 / t1 : 0;
    const Point a = Lerp(q[0], q[1], s), b = Lerp(q[1], q[2], s), c = Lerp(q[2], q[3], s);
    const Point d = Lerp(a, b, s), e = Lerp(b, c, s);
    out[0] = (t0 <= 0) ? p[0] : Lerp(d, e, s);
    out[1] = e, out[2] = c, out[3] = q[3];
}

class Clipper {
public:
    Clipper(const std::vector<ClipHalfPlane> &region, double tolerance, std::vector<ClippedPath> &out)
        : region_(region), tolerance_(tolerance), out_(out)
    {
    }

    bool Inside(Point p) const
    {
        for (const ClipHalfPlane &h : region_)
            if (h.a * p.x + h.b * p.y + h.c < -tolerance_)
                return false;
        return true;
    }

    // Clips one segment; returns true when none of it was cut away (its
    // control points may lie outside while the curve does not).
    bool Segment(const Point p[4], bool firstSegment)
    {
        std::vector<double> &ts = ts_;
        ts.clear();
        ts.push_back(0);
        bool inside = true;
        for (const ClipHalfPlane &h : region_) {
            double d[4];
            bool allIn = true, allOut = true;
            for (int i = 0; i < 4; ++i) {
                d[i] = h.a * p[i].x + h.b * p[i].y + h.c;
                allIn = allIn && d[i] >= -tolerance_;
                allOut = allOut && d[i] < -tolerance_;
            }
            if (allOut) {
                Drop();
                return false;
            }
            if (!allIn) {
                inside = false;
                Crossings(Cubic(d), ts);
            }
        }
        if (inside) {
            Keep(p, 0, 1, firstSegment);
            return true;
        }
        ts.push_back(1);
        std::sort(ts.begin(), ts.end());
        bool kept = true;
        for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
            const double t0 = ts[i], t1 = ts[i + 1];
            if (t1 - t0 < 1e-12)
                continue;
            if (Inside(Evaluate(p, 0.5 * (t0 + t1)))) {
                Keep(p, t0, t1, firstSegment);
            } else {
                Drop();
                kept = false;
            }
        }
        return kept;
    }

    // The curve left the region: the piece kept so far ends.
    void Drop() { open_ = false; }

    // Index in out of the first piece, when it began at the path's start.
    std::size_t firstPiece = std::size_t(-1);

private:
    void Keep(const Point p[4], double t0, double t1, bool firstSegment)
    {
        Point q[4];
        if (t0 <= 0 && t1 >= 1)
            std::copy(p, p + 4, q);
        else
            SubCurve(p, t0, t1, q);
        if (!open_) {
            if (firstSegment && t0 <= 0)
                firstPiece = out_.size();
            out_.push_back({{q[0].x, q[0].y}, false});
            open_ = true;
        }
        std::vector<double> &v = out_.back().points;
        for (int i = 1; i < 4; ++i) {
            v.push_back(q[i].x);
            v.push_back(q[i].y);
        }
    }

    const std::vector<ClipHalfPlane> &region_;
    const double tolerance_;
    std::vector<ClippedPath> &out_;
    std::vector<double> ts_;
    bool open_ = false;
};

}  // namespace

namespace {

double Tolerance(const double *points, int pointCount)
{
    double extent = 1;
    for (int i = 0; i < pointCount * 2; ++i)
        extent = std::fmax(extent, std::fabs(points[i]));
    return 1e-9 * extent;
}

}  // namespace

bool PathInside(const double *points, int pointCount, const std::vector<ClipHalfPlane> &region)
{
    const double tolerance = Tolerance(points, pointCount);
    for (int i = 0; i < pointCount; ++i)
        for (const ClipHalfPlane &h : region)
            if (h.a * points[2 * i] + h.b * points[2 * i + 1] + h.c < -tolerance)
                return false;
    return true;
}

bool ClipCubicPath(const double *points, int pointCount, bool closed, const std::vector<ClipHalfPlane> &region,
                   std::vector<ClippedPath> &out)
{
    const int segments = (pointCount - 1) / 3;
    if (segments < 1)
        return false;
    const std::size_t firstOut = out.size();
    Clipper clipper(region, Tolerance(points, pointCount), out);
    bool whole = true;
    for (int s = 0; s < segments; ++s) {
        const double *q = points + 6 * s;
        const Point p[4] = {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}};
        whole = clipper.Segment(p, s == 0) && whole;
    }
    // Nothing cut away: the path as it was, closed if it was (its control
    // points alone may stick out).
    if (whole) {
        out.resize(firstOut);
        out.push_back({std::vector<double>(points, points + 2 * pointCount), closed});
        return true;
    }
    // A closed path cut open: its last piece runs on into its first one.
    const std::size_t first = clipper.firstPiece;
    if (closed && first != std::size_t(-1) && out.size() - firstOut >= 2) {
        ClippedPath &last = out.back();
        const double *end = points + 2 * (pointCount - 1);
        const std::size_t n = last.points.size();
        if (last.points[n - 2] == end[0] && last.points[n - 1] == end[1] && first != out.size() - 1) {
            std::vector<double> &head = out[first].points;
            last.points.insert(last.points.end(), head.begin() + 2, head.end());
            out.erase(out.begin() + std::ptrdiff_t(first));
        }
    }
    return false;
}
