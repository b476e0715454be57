#pragma once
// The region a clip-path or a mask lets through, and the cutting of drawn
// paths to it, for the SVG reader.
//
// A region is a stack of shapes in paint order, each the fill area of its
// outlines (flattened within kRegionTolerance) under its fill rule, and each
// either painting or not. A point lies inside when the topmost shape that
// covers it paints: a clip path is a stack of painting shapes (their union);
// a mask paints where its topmost shape is not black or transparent, so a
// black shape drawn over a white one cuts a hole, as the mask's luminance
// does. Partial transparency counts as painting. A point on a shape's
// outline (within kRegionTolerance) lies in that shape, so a path running
// along its clip's edge (a shape clipped to itself) is kept.
//
// Cutting keeps the parts of a path of cubic segments that lie inside,
// exactly on the original curves: each segment is split where it crosses an
// edge of the region's outlines and the part between two crossings is kept
// when its middle lies inside. A path crossing the region's edge falls apart
// into open pieces; a closed path that starts and ends inside keeps its first
// and last pieces joined.
//
// Units are the caller's (the reader works in millimetres). Thread: any.

#include "vector/pathclip.h"

#include <vector>

// Largest distance of the flattened outlines from the region's curves.
constexpr double kRegionTolerance = 0.001;

class ClipRegion {
public:
    // Adds a shape on top: its subpaths (x, y pairs of a start point and
    // three points per cubic segment), each closed as a fill closes it.
    void AddShape(const std::vector<std::vector<double>> &subpaths, bool evenOdd, bool paints);

    bool Empty() const { return shapes_.empty(); }
    std::size_t EdgeCount() const
    {
        std::size_t n = 0;
        for (const Shape &shape : shapes_)
            n += shape.edges.size();
        return n;
    }
    bool Contains(double x, double y) const;

    // Appends the parts of the path inside the region to out.
    void Cut(const double *points, int pointCount, bool closed, std::vector<ClippedPath> &out) const;

private:
    struct Edge {
        double x0, y0, x1, y1;
    };
    struct Shape {
        std::vector<Edge> edges;
        double minX, minY, maxX, maxY;
        bool evenOdd;
        bool paints;
    };

    void CutSegment(const double p[8], bool first, std::vector<ClippedPath> &out, bool &open, bool &dropped,
                    std::size_t &firstPiece) const;

    std::vector<Shape> shapes_;
};
