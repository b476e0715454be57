#pragma once
// SVG reader of the vector converter: turns an SVG file into the drawing the
// contour core works on, shapes of paths made of cubic Bézier segments.
//
// Units: millimetres. Lengths in absolute units (mm, cm, in, pt, pc) come out
// in millimetres; plain user units and px count as pixels at 0.1 dots per inch,
// that is 254 mm each. Transforms, viewBox and nested viewports are applied, so
// every point is in the drawing's outer coordinate system.
//
// Content: one shape per drawn element (path, rect, circle, ellipse, line,
// polyline, polygon), in document order; each subpath of it is one path. Lines,
// quadratic curves and arcs become cubic segments; a closed subpath ends with a
// straight segment back to its start point when it does not end there. Text,
// images, `use`, and anything inside `defs` or under display:none is left out.
// Subpaths with fewer than two points and paths holding a coordinate that is not
// a finite float are dropped, so every path has 1 + 3k points (k >= 1).
//
// Page: the area of the root element that a viewer shows, in the same units
// as the points: the root's viewBox where it lands on the root's viewport, or
// else the viewport when the root states both width and height. A root with
// neither has no page (a viewer then shows the drawing's own extent).
//
// Failure: ReadSvgDrawing returns false for a file that cannot be read, is not
// XML, is not an SVG document or nests elements deeper than kMaxSvgNesting. It
// never throws and never crashes on malformed content; attribute values that do
// not parse are ignored (path data is kept up to its first error).
//
// Thread: any; the reader keeps no state between calls.

#include <cstddef>
#include <vector>

struct SvgPathSpan {
    int firstPoint;  // index into SvgDrawing::points, counted in points (x, y pairs)
    int pointCount;  // start point plus three points per cubic segment
    bool closed;
};

struct SvgShapeSpan {
    int firstPath;  // index into SvgDrawing::paths
    int pathCount;  // at least 1
};

// An axis-aligned box in drawing units, y downwards.
struct SvgPageBox {
    double left = 0, top = 0, width = 0, height = 0;
};

struct SvgDrawing {
    std::vector<float> points;  // x0, y0, x1, y1, ... for all paths, in path order
    std::vector<SvgPathSpan> paths;  // all paths in document order, across shapes
    std::vector<SvgShapeSpan> shapes;
    bool hasPage = false;  // page is set only when true; width and height are then > 0
    SvgPageBox page;

    const float *PathPoints(const SvgPathSpan &path) const { return points.data() + 2 * std::size_t(path.firstPoint); }
    void Clear();
};

// Deepest element nesting accepted; deeper documents are refused as unreadable.
constexpr int kMaxSvgNesting = 256;

// Reads fileName (8-bit name as the file system takes it) into drawing, which is
// cleared first. Returns false, leaving drawing empty, when the file cannot be used.
bool ReadSvgDrawing(const char *fileName, SvgDrawing &drawing);

// The same for a document already in memory (text need not be terminated).
bool ReadSvgDrawingFromText(const char *text, std::size_t size, SvgDrawing &drawing);
