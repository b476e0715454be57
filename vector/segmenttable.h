#pragma once
// Segment table of one run: every cubic segment of the drawing in path order,
// the start point of every path, and the write order of the paths.
// Units are the drawing's (reader millimetres). The tables are sized once from
// the drawing's counts; nothing is allocated per segment.

#include "vector/svgreader.h"
#include "vector/vectorparams.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct SegmentRecord {
    float x0, y0;    // start point
    float c1x, c1y;  // first control point
    float c2x, c2y;  // second control point
    float x1, y1;    // end point
    std::int32_t pathIndex;  // -1 once written
    std::uint8_t closed;
};

struct PathStart {
    float x, y;
};

// How one path of a planned table is cut (cutplan.h); nan: the parameters'.
struct PathCut {
    float cutZ = std::nanf("");   // CNC: the height the path is cut at
    float liftZ = std::nanf("");  // CNC: the height the tool rises to after it
    float zOffset = 0;            // laser: the focus lowered by this much (Z)
};

struct SegmentTable {
    std::vector<SegmentRecord> records;
    std::vector<PathStart> starts;        // per path index
    std::vector<std::int32_t> firstRecord; // per path index: its first record
    std::vector<std::int32_t> order;       // write order of the path indices, starts 0, 1, 2, ...
    std::vector<PathCut> cuts;             // per path index, or empty: every path as the parameters say
};

// Number of segment records the drawing gives, from its point count.
std::size_t SegmentCount(const SvgDrawing &drawing);

// Fills the table from the drawing; paths keep their document-order index.
void BuildSegmentTable(const SvgDrawing &drawing, SegmentTable &table);

// A hint to the processor that the first records of the path with this index
// are read soon. Changes nothing.
inline void PrefetchPath(const SegmentTable &table, std::int32_t pathIndex)
{
    const std::size_t r = std::size_t(table.firstRecord[std::size_t(pathIndex)]);
    if (r + 2 < table.records.size()) {
        __builtin_prefetch(&table.records[r]);
        __builtin_prefetch(&table.records[r + 2]);
    }
}

// Where a writer begins the path with this index: its first record and its
// start on the machine, held inside the frame (a start outside it is travelled
// to on the frame's edge). False when the table has no such path, or when the
// mapping cannot place its start; such a path's records are then marked
// written, so the path is left out.
bool LocatePathStart(SegmentTable &table, int pathIndex, const DrawingMapping &mapping, std::size_t &record,
                     float &x0, float &y0);
