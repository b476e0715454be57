#pragma once
// Which paths lie inside which closed paths, and the cut order that follows:
// a part drops out of the sheet once its outline is cut, so everything inside
// a closed path (its holes, the lines engraved on it, the parts cut from
// those holes) is cut before it.
//
// Paths are polylines in any one unit (the flattened drawing or the machine
// millimetres), each with its closed flag. A path lies inside a closed path
// when its first point and the point halfway along its points lie inside that
// polygon (even-odd crossing test) and its bounding box within the polygon's;
// a path sharing its first point with the other's outline is not inside it.
// Depth is the number of closed paths a path lies inside.
//
// Cost: a uniform grid over the bounding boxes, so about O(n) tests for
// drawings whose outlines do not all overlap; memory O(n). Any thread.

#include "vector/segmenttable.h"

#include <cstdint>
#include <vector>

struct ContainedPath {
    const float *xy;  // x0, y0, x1, y1, ... of `count` points
    int count;
    bool closed;
};

// The depth of every path.
std::vector<int> ContainmentDepths(const std::vector<ContainedPath> &paths);

// The cut order of paths with these depths: the deepest first, and within
// each depth the open paths before the closed ones, each group in the
// nearest-neighbour tour of its own (nearestorder.h). Paths travel from
// `ends` to `starts`.
std::vector<std::int32_t> HolesFirstOrder(const std::vector<int> &depths, const std::vector<ContainedPath> &paths,
                                          const std::vector<PathStart> &starts, const std::vector<PathStart> &ends);
