#pragma once
// Hatching of filled shapes: parallel lines `interval` mm apart at `angle`
// degrees (0: along X), clipped to the area the shapes paint by their
// fill-rule, and (cross-hatch) a second set at right angles. Areas painted by
// several shapes are hatched once: the lines of all regions are joined on
// each line. The lines run back and forth (each the other way from the one
// before), in order across the area.
//
// Units: machine millimetres for the polygons and the lines. The lines lie on
// a grid fixed to the machine's origin, so shapes hatched apart line up.
// Regions are polygons (implicitly closed); a line touching a vertex is
// counted by the half-open rule, so nothing is hatched twice or left out
// there. Cost: O(crossings · log crossings); memory: the crossings. Any thread.
//
// Overscan (entering and leaving each line with the laser off, as the raster
// engraving does) is not part of the hatch yet: the lines end where the area
// ends.

#include "vector/flatten.h"

#include <vector>

struct HatchRegion {
    std::vector<std::vector<FlattenPoint>> polygons;
    bool evenOdd = false;  // fill-rule evenodd; nonzero otherwise
};

struct HatchSettings {
    double interval = 0.1;  // mm between lines, > 0
    double angle = 0;       // degrees
    bool crossHatch = false;
};

struct HatchLine {
    FlattenPoint from, to;
};

std::vector<HatchLine> Hatch(const std::vector<HatchRegion> &regions, const HatchSettings &settings);
