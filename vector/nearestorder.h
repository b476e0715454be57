#pragma once
// Deterministic travel order of the paths: a greedy nearest-neighbour tour over
// a uniform grid of path start points, then 2-opt and Or-opt moves restricted
// to each path's nearest neighbours, until no move shortens the travel.
//
// Travel is measured as the machine moves: from the end of one path (its start
// again when it is closed) to the start of the next, in drawing units. The first
// and the last path of the document keep their places, as with the random
// improvement. Same input, same order: no clock, no random numbers.
//
// Cost: about O(n log n) for n paths plus the reversals accepted moves make;
// memory O(n). Any thread; no state between calls.

#include "vector/segmenttable.h"

#include <cstdint>
#include <vector>

// End point of every path of the table, by path index.
std::vector<PathStart> PathEnds(const SegmentTable &table);

// Sum of the travels from each path's end to the next path's start, over
// order[0 .. n-1].
double TravelLength(const std::vector<std::int32_t> &order, const std::vector<PathStart> &starts,
                    const std::vector<PathStart> &ends);

// The nearest-neighbour order of paths travelling from `ends` to `starts`,
// improved by local moves: indices 0 ... n-1, the first and the last in place.
std::vector<std::int32_t> NearestTour(const std::vector<PathStart> &starts, const std::vector<PathStart> &ends);

// Replaces table.order with the nearest-neighbour order improved by local moves.
void NearestNeighbourOrder(SegmentTable &table);
