#pragma once
// Where the moves of a scanned row go along X, in mm: the pixel edges of the
// scanned picture (raster/rasterscan.h), in right-to-left rows shifted by the
// scan offset, and the overscan points before and after a stretch. Every
// place has an index, so that a writer formats the text of each X once per
// export. Pure values, any thread.

#include "raster/rasterscan.h"

#include <array>
#include <vector>

class RowPlaces {
public:
    // `edges` + 1 edges, edge e at originX + e * pitch. Places moved by the
    // scan offset or the overscan are kept inside 0 ... areaWidth (the work
    // area); the plain edges are where the artwork was placed.
    struct Rule {
        double originX = 0;     // mm
        double pitch = 0;       // mm from edge to edge
        int edges = 0;          // the picture's width in pixels
        double scanOffset = 0;  // mm added to X in right-to-left rows
        double overscan = 0;    // mm before and after each stretch
        double areaWidth = 170; // mm
    };

    explicit RowPlaces(const Rule &rule);

    int Count() const { return int(x.size()); }
    double X(int place) const { return x[size_t(place)]; }

    // The place of a group's moves (RasterGroupSink::Group) in a row of that
    // direction: the edge, or for LeadIn and LeadOut the overscan point before
    // or after it in the scan direction.
    int Place(RasterGroup group, int edge, bool leftToRight) const
    {
        Block block = leftToRight ? Plain : Shifted;
        if (group == RasterGroup::LeadIn)
            block = leftToRight ? PlainBefore : ShiftedAfter;
        else if (group == RasterGroup::LeadOut)
            block = leftToRight ? PlainAfter : ShiftedBefore;
        return start[block] + edge;
    }

private:
    enum Block { Plain, Shifted, PlainBefore, PlainAfter, ShiftedBefore, ShiftedAfter, BlockCount };

    std::array<int, BlockCount> start{};
    std::vector<double> x;
};
