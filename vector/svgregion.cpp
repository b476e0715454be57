// Clip regions of the SVG reader: outlines flattened into edges, a winding
// test for membership, and cubic segments cut where they cross an edge.

#include "vector/svgregion.h"

#include <algorithm>
#include <cmath>

namespace {

// Appends the end points of the cubic's flattening (its start point is the
// caller's): midpoint subdivision until the control points lie within the
// tolerance of the chord.
void Flatten(const double p[8], double tolerance, int depth, std::vector<double> &out)
{
    // d1 and d2 are the distances of the two control points from the chord's line, as cross
    // product over chord length. When both ends coincide there is no line to measure from, so the
    // distance from the start point stands in.
    const double dx = p[6] - p[0], dy = p[7] - p[1];
    const double length = std::hypot(dx, dy);
    double d1, d2;
    if (length > 0) {
        d1 = std::fabs((p[2] - p[0]) * dy - (p[3] - p[1]) * dx) / length;
        d2 = std::fabs((p[4] - p[0]) * dy - (p[5] - p[1]) * dx) / length;
    } else {
        d1 = std::hypot(p[2] - p[0], p[3] - p[1]);
        d2 = std::hypot(p[4] - p[0], p[5] - p[1]);
    }
    // Control points within 4/3 of the tolerance keep the curve within it.
    if (depth >= 16 || std::fmax(d1, d2) <= tolerance * 4 / 3 || !std::isfinite(d1 + d2)) {
        // Depth 16 caps one segment at 65536 pieces. A leaf adds just its end point, since that is
        // also where the next piece starts; left before right keeps the points in curve order.
        out.push_back(p[6]);
        out.push_back(p[7]);
        return;
    }
    double left[8], right[8];
    CubicPart(p, 0, 0.5, left);
    CubicPart(p, 0.5, 1, right);
    Flatten(left, tolerance, depth + 1, out);
    Flatten(right, tolerance, depth + 1, out);
}

}  // namespace

// Order of calls matters: Contains lets the last added shape that covers a point decide, so one
// with paints false cuts a hole in those before it, and a later painting one can fill it again.
void ClipRegion::AddShape(const std::vector<std::vector<double>> &subpaths, bool evenOdd, bool paints)
{
    // The inverted infinite bounds let the first edge set all four sides; a shape that gets no
    // edges keeps them and fails the box tests of Contains and CutSegment.
    Shape shape{{}, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, evenOdd, paints};
    std::vector<double> ring;
    for (const std::vector<double> &path : subpaths) {
        if (path.size() < 8)
            continue;
        ring.assign(path.begin(), path.begin() + 2);
        // Neighbouring segments share a point, hence the step of 6: 14 numbers hold two segments,
        // at 0 and 6.
        for (std::size_t i = 0; i + 7 < path.size(); i += 6)
            Flatten(&path[i], kRegionTolerance, 0, ring);
        ring.push_back(path[0]);  // a fill closes every subpath
        ring.push_back(path[1]);
        for (std::size_t i = 0; i + 3 < ring.size(); i += 2) {
            const Edge e{ring[i], ring[i + 1], ring[i + 2], ring[i + 3]};
            // A zero-length edge, such as the closing one of a path already back at its start,
            // would lead to 0/0 where Contains and CutSegment divide by the squared edge length.
            if (e.x0 == e.x1 && e.y0 == e.y1)
                continue;
            shape.edges.push_back(e);
            shape.minX = std::fmin(shape.minX, std::fmin(e.x0, e.x1));
            shape.maxX = std::fmax(shape.maxX, std::fmax(e.x0, e.x1));
            shape.minY = std::fmin(shape.minY, std::fmin(e.y0, e.y1));
            shape.maxY = std::fmax(shape.maxY, std::fmax(e.y0, e.y1));
        }
    }
    shapes_.push_back(std::move(shape));
}

bool ClipRegion::Contains(double x, double y) const
{
    const double near = kRegionTolerance;
    for (auto shape = shapes_.rbegin(); shape != shapes_.rend(); ++shape) {
        if (x < shape->minX - near || x > shape->maxX + near || y < shape->minY - near || y > shape->maxY + near)
            continue;
        int winding = 0;
        bool onEdge = false;
        for (const Edge &e : shape->edges) {
            // A point on an outline (within the flattening's tolerance)
            // belongs to the shape: a path along its clip's edge is kept.
            if (x >= std::fmin(e.x0, e.x1) - near && x <= std::fmax(e.x0, e.x1) + near
                && y >= std::fmin(e.y0, e.y1) - near && y <= std::fmax(e.y0, e.y1) + near) {
                const double dx = e.x1 - e.x0, dy = e.y1 - e.y0;
                // The point's projection onto the edge, clamped to its ends: 0 is the start, 1 the
                // end.
                const double t = std::fmin(1.0, std::fmax(0.0, ((x - e.x0) * dx + (y - e.y0) * dy) / (dx * dx + dy * dy)));
                if (std::hypot(e.x0 + t * dx - x, e.y0 + t * dy - y) <= near) {
                    onEdge = true;
                    break;
                }
            }
            // The half-open test counts a vertex level with the point once rather than for both of
            // its edges, and skips horizontal edges.
            if ((e.y0 <= y) == (e.y1 <= y))
                continue;
            // The sign tells whether the edge passes to the right of the point. For (5,5) and the
            // edge (10,0) to (10,10) it is 0 * 5 + 5 * 10 = 50, so winding rises by 1.
            const double side = (e.x1 - e.x0) * (y - e.y0) - (x - e.x0) * (e.y1 - e.y0);
            if (e.y1 > e.y0)
                winding += side > 0 ? 1 : 0;
            else
                winding -= side < 0 ? 1 : 0;
        }
        const bool covered = onEdge || (shape->evenOdd ? (winding % 2 != 0) : (winding != 0));
        if (covered)
            return shape->paints;
    }
    return false;
}

// Splits one cubic at its crossings with the outlines and appends the pieces inside the region.
// open and dropped carry over from segment to segment, so a piece can run on across a segment
// joint.
void ClipRegion::CutSegment(const double p[8], bool first, std::vector<ClippedPath> &out, bool &open, bool &dropped,
                            std::size_t &firstPiece) const
{
    // A cubic stays within the box of its four points, so outlines outside that box cannot cut it.
    double minX = p[0], maxX = p[0], minY = p[1], maxY = p[1];
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, p[2 * i]);
        maxX = std::fmax(maxX, p[2 * i]);
        minY = std::fmin(minY, p[2 * i + 1]);
        maxY = std::fmax(maxY, p[2 * i + 1]);
    }
    std::vector<double> ts{0};
    std::vector<double> crossings;
    for (const Shape &shape : shapes_) {
        if (maxX < shape.minX || minX > shape.maxX || maxY < shape.minY || minY > shape.maxY)
            continue;
        for (const Edge &e : shape.edges) {
            if (maxX < std::fmin(e.x0, e.x1) || minX > std::fmax(e.x0, e.x1) || maxY < std::fmin(e.y0, e.y1)
                || minY > std::fmax(e.y0, e.y1))
                continue;
            // The edge's line, then only the crossings within the edge.
            const double a = e.y1 - e.y0, b = e.x0 - e.x1;
            crossings.clear();
            CubicLineCrossings(p, a, b, -(a * e.x0 + b * e.y0), crossings);
            const double length2 = a * a + b * b;
            for (const double t : crossings) {
                const double mt = 1 - t;
                const double x = mt * mt * mt * p[0] + 3 * mt * mt * t * p[2] + 3 * mt * t * t * p[4] + t * t * t * p[6];
                const double y = mt * mt * mt * p[1] + 3 * mt * mt * t * p[3] + 3 * mt * t * t * p[5] + t * t * t * p[7];
                // Position along the edge: for (0,0) to (10,0), a crossing at x = 4 gives 40 / 100
                // = 0.4 and is kept, one at x = 12 gives 1.2 and is not. The small slack keeps
                // rounding from losing a crossing at a corner to both edges.
                const double along = ((x - e.x0) * (e.x1 - e.x0) + (y - e.y0) * (e.y1 - e.y0)) / length2;
                if (along >= -1e-9 && along <= 1 + 1e-9)
                    ts.push_back(t);
            }
        }
    }
    ts.push_back(1);
    std::sort(ts.begin(), ts.end());
    for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
        const double t0 = ts[i], t1 = ts[i + 1];
        // Two edges meeting at a corner can report the same crossing twice; the sliver between
        // them is skipped.
        if (t1 - t0 < 1e-12)
            continue;
        double part[8];
        CubicPart(p, t0, t1, part);
        if (t1 >= 1) {
            // Copying the end point exactly keeps rounding from shifting it off the next segment's
            // start.
            part[6] = p[6];
            part[7] = p[7];
        }
        double middle[8];
        // The second half starts at the piece's midpoint. The piece's ends may lie on an outline,
        // which Contains counts as covered, so they could not tell inside from outside.
        CubicPart(part, 0.5, 1, middle);
        if (!Contains(middle[0], middle[1])) {
            open = false;
            dropped = true;
            continue;
        }
        if (!open) {
            // Remembers the piece that begins at the path's own start point, for Cut to join to
            // the last one.
            if (first && t0 <= 0)
                firstPiece = out.size();
            out.push_back({{part[0], part[1]}, false});
            open = true;
        }
        out.back().points.insert(out.back().points.end(), part + 2, part + 8);
    }
}

void ClipRegion::Cut(const double *points, int pointCount, bool closed, std::vector<ClippedPath> &out) const
{
    // 1 + 3k points make k segments: 7 points give 2, starting at numbers 0 and 6.
    const int segments = (pointCount - 1) / 3;
    const std::size_t firstOut = out.size();
    std::size_t firstPiece = std::size_t(-1);
    bool open = false, dropped = false;
    for (int s = 0; s < segments; ++s)
        CutSegment(points + 6 * s, s == 0, out, open, dropped, firstPiece);
    if (!dropped) {
        if (out.size() > firstOut)
            out.back().closed = closed;  // nothing was cut away
        return;
    }
    // A closed path cut open: its last piece runs on into its first one.
    if (closed && open && firstPiece != std::size_t(-1) && out.size() - firstOut >= 2 && firstPiece != out.size() - 1) {
        std::vector<double> &last = out.back().points;
        const std::vector<double> &head = out[firstPiece].points;
        // The head's first point is left out because the last piece already ends there. The check
        // above ensures two different pieces, so the vector is not inserted into itself, and the
        // head is erased only after its points are copied.
        last.insert(last.end(), head.begin() + 2, head.end());
        out.erase(out.begin() + std::ptrdiff_t(firstPiece));
    }
}
