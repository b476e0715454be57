#pragma once
// Where the moves of a scanned row go along X, in mm: the pixel edges of the
// scanned picture (raster/rasterscan.h), in right-to-left rows shifted by the
// scan offset, and the overscan points before and after a stretch. Every
// place has an index, so that a writer formats the text of each X once per
// export. Pure values, any thread.
//
// The scan offset may differ from one band of rows to the next (the scan
// offset calibration pattern burns each of its lines at an offset of its own).

#include "raster/rasterscan.h"

#include <algorithm>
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
        // Bands of `bandRows` picture rows, band b with the scan offset
        // bandOffsets[b] (the last one for every row below); none: scanOffset.
        int bandRows = 0;
        std::vector<double> bandOffsets;
    };

    explicit RowPlaces(const Rule &rule);

    int Count() const { return int(x.size()); }
    double X(int place) const { return x[size_t(place)]; }

    // The band of a picture row.
    int Band(int row) const { return bandRows > 0 ? std::min(row / bandRows, bands - 1) : 0; }

    // The place of a group's moves (RasterGroupSink::Group) in a row of that
    // direction and band: the edge, or for LeadIn and LeadOut the overscan
    // point before or after it in the scan direction.
    int Place(RasterGroup group, int edge, bool leftToRight, int band = 0) const
    {
        int block = leftToRight ? Plain : kShifted + kPerBand * band;
        if (group == RasterGroup::LeadIn)
            block += leftToRight ? Before : After;
        else if (group == RasterGroup::LeadOut)
            block += leftToRight ? After : Before;
        return start[size_t(block)] + edge;
    }

private:
    // Blocks of places: the plain edges, before and after them, then the same
    // three shifted for each band.
    enum : int { Plain = 0, Before = 1, After = 2, kPerBand = 3, kShifted = 3 };

    std::vector<int> start;
    std::vector<double> x;
    int bandRows = 0;
    int bands = 1;
};
