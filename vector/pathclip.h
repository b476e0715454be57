#pragma once
// Clipping of paths made of cubic Bézier segments to a convex region, as the
// SVG reader clips drawn shapes to their viewports and to the page.
//
// A path is a start point and three points per segment (x, y pairs in
// double). The region is the intersection of half-planes. The parts of the
// path inside the region are kept exactly: each segment is cut where it
// crosses a boundary line (de Casteljau subdivision at the crossing), so the
// kept pieces lie on the original curve. A path that crosses the boundary
// falls apart into open pieces; a closed path that starts and ends inside
// keeps its first and last pieces joined. Points on the boundary count as
// inside. Units are the caller's; no allocation beyond the output vectors.

#include <vector>

// Inside where a * x + b * y + c >= 0.
struct ClipHalfPlane {
    double a, b, c;
};

struct ClippedPath {
    std::vector<double> points;  // 1 + 3k points, k >= 1
    bool closed;
};

// Whether every point (control points too) lies inside: then the whole path
// does, and clipping would keep it unchanged.
bool PathInside(const double *points, int pointCount, const std::vector<ClipHalfPlane> &region);

// Appends the inside parts of the path to out. Returns true when the whole
// curve lies inside, even where control points stick out (then it is
// appended unchanged, closed flag kept).
bool ClipCubicPath(const double *points, int pointCount, bool closed, const std::vector<ClipHalfPlane> &region,
                   std::vector<ClippedPath> &out);
