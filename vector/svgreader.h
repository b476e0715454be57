#pragma once
// SVG reader of the vector converter: turns an SVG file into the drawing the
// contour core works on, shapes of paths made of cubic Bézier segments.
//
// Units: millimetres, with CSS's ratio of 96 user units (px) to the inch: a
// plain user unit or px is 25.4 / 96 mm, and absolute units (mm, cm, in, pt,
// pc, q) keep their size. Relative units resolve as CSS does: em and ex
// against the inherited font-size (16 px at the root, ex half an em), rem
// against the root's, vw, vh, vmin and vmax against the outermost viewport, %
// against the nearest viewport. Transforms (attribute, CSS property, with
// transform-origin), viewBox, preserveAspectRatio and nested viewports are
// applied, so every point is in the drawing's outer coordinate system. Style
// comes from `style` attributes and from style sheets with simple selectors
// (svgprepare.h).
//
// Content: one shape per drawn element (path, rect, circle, ellipse, line,
// polyline, polygon) with its paint (filled, stroked, fill-rule), in document order, also where a `use` draws it (of any
// element, group, svg or symbol, found by a local reference "#id"); each
// subpath of it is one path. Lines, quadratic curves and arcs become cubic
// segments; an arc whose end is its start is left out, one with a zero radius
// is a line. A closed subpath ends with a straight segment back to its start
// point when it does not end there. Each shape is clipped to every viewport
// it lies in (nested svg, symbol, unless overflow is visible) and to the page
// (the root's viewport, when the root gives a viewBox or a width and height);
// a path cut by a viewport's edge falls apart into open paths. `switch` draws
// its first child whose systemLanguage (matched against kSvgUserLanguage),
// requiredFeatures and requiredExtensions hold; on other elements a condition
// that fails leaves the element out. Text, images, anything inside `defs`,
// an unused `symbol` and anything under display:none are left out.
// Subpaths with fewer than two points and paths holding a coordinate that is
// not a finite float are dropped, so every path has 1 + 3k points (k >= 1).
// Internal entities of the document type are expanded (svgentities.h).
//
// Bounds: a drawing may hold MaxSvgPoints() points in MaxSvgPaths() paths and
// instantiate kMaxSvgUseInstances uses; beyond these it is refused with a
// message, so a hostile file cannot exhaust memory. A use nested more than
// kMaxSvgUseDepth deep or closing a reference cycle is left out with a message.
//
// Page: the area of the root element that a viewer shows, in the same units
// as the points: the root's viewBox where it lands on the root's viewport, or
// else the viewport when the root states both width and height. A root with
// neither has no page (a viewer then shows the drawing's own extent).
//
// Failure: ReadSvgDrawing returns false for a file that cannot be read, is not
// XML, is not an SVG document, nests elements deeper than kMaxSvgNesting, or
// passes a bound above; drawing.messages then says why where the plain
// failure does not (a bound, an entity problem). It never throws and never
// crashes on malformed content; attribute values that do not parse are
// ignored (path data is kept up to its first error). After a successful read,
// drawing.messages lists what was left out for a reason the user should know
// (a reference cycle, an external entity). Messages are English sentences
// without the file name, which the caller adds.
//
// Thread: any; the reader keeps no state between calls.

#include <cstddef>
#include <string>
#include <vector>

struct SvgPathSpan {
    int firstPoint;  // index into SvgDrawing::points, counted in points (x, y pairs)
    int pointCount;  // start point plus three points per cubic segment
    bool closed;
};

struct SvgShapeSpan {
    int firstPath;  // index into SvgDrawing::paths
    int pathCount;  // at least 1
    // Its paint, as the element has it (inherited, style sheets and `style`
    // applied): filled unless fill is none, stroked unless stroke is none
    // (the default), and the fill-rule (nonzero unless evenodd).
    bool filled = true;
    bool stroked = false;
    bool evenOdd = false;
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
    std::vector<std::string> messages;  // why a read failed, or what a successful one left out

    const float *PathPoints(const SvgPathSpan &path) const { return points.data() + 2 * std::size_t(path.firstPoint); }
    void Clear();  // geometry and messages
};

// Geometry this close outside the page, as a fraction of the page's larger
// side, counts as on it: drawing programs export edges a rounding error
// outside (1e-5 of a unit and more), and cutting a shape there would lose
// that edge. The page clip keeps it, and the converter burns it on the
// frame's edge.
constexpr double kPageEdgeTolerance = 1e-4;

// Deepest element nesting accepted; deeper documents are refused as unreadable.
constexpr int kMaxSvgNesting = 256;

// Bounds of one drawing. The points and paths follow the machine's memory:
// a drawn point costs about kBytesPerDrawingPoint on its way to the G-code
// (its floats, its share of the segment table, the copies of the tracer's
// polygons, the order and the plan), and a drawing may take a quarter of the
// physical memory, but never less than room for kMinSvgPoints points (a
// traced 4000 x 4000 photo holds some millions). A path has at least four
// points.
constexpr long kMinSvgPoints = 4000000;
constexpr long kBytesPerDrawingPoint = 64;
// The point bound for a machine of `memoryBytes` (0: unknown).
long MaxSvgPointsFor(unsigned long long memoryBytes);
// The bounds of this machine.
long MaxSvgPoints();
inline long MaxSvgPaths() { return MaxSvgPoints() / 4; }
constexpr long kMaxSvgUseInstances = 100000;
constexpr int kMaxSvgUseDepth = 32;

// The language systemLanguage conditions are matched against (a prefix match
// as SVG defines it: "en" holds for "en" and "en-US").
constexpr const char *kSvgUserLanguage = "en";

// Reads fileName (8-bit name as the file system takes it) into drawing, which is
// cleared first. Returns false, leaving drawing empty, when the file cannot be used.
bool ReadSvgDrawing(const char *fileName, SvgDrawing &drawing);

// The same for a document already in memory (text need not be terminated).
bool ReadSvgDrawingFromText(const char *text, std::size_t size, SvgDrawing &drawing);

// Closed polygons in page pixels, as a tracer lists them before it writes them
// as a drawing: x0, y0, x1, y1, ... of every polygon in turn, with each
// polygon's point count.
struct PagePolygons {
    std::vector<double> points;
    std::vector<int> pointCounts;
    int pageWidth = 0, pageHeight = 0;  // the view box; without one when either is 0
};

// The drawing ReadSvgDrawing makes of the tracer's document of `polygons`
// (imageprep/bitmap2svg.h), without writing or parsing it: a root with the
// view box "0 0 pageWidth pageHeight" and no width or height, one path
// element "M x0,y0 L x1,y1 ..." per polygon, every coordinate written as
// GcodeNumbers::FormatSignificant6HalfAwayFast writes it. The coordinates go
// through that text and the reader's own number parsing, page mapping,
// clipping and bounds, so every float is the one the read would give, bit for
// bit. Answers and fails as ReadSvgDrawing does (a bound passed).
bool MakeTracedDrawing(const PagePolygons &polygons, SvgDrawing &drawing);
