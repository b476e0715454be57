#pragma once
// Flattening of one cubic Bézier segment into straight moves by recursive
// midpoint subdivision (depth limit 12), into a fixed buffer of 4096 points.
// Units are the drawing's; the tolerance is a distance in the same units.
// No allocation; the buffer lives as long as its owner.

struct FlattenPoint {
    float x, y;
};

struct FlattenBuffer {
    static constexpr int kCapacity = 4096;
    FlattenPoint points[kCapacity];
    int count = 0;
    bool overflowed = false;  // an append found the buffer full (see FlattenCubic)
};

// Appends the end points of the flattened pieces of the cubic (x1, y1) ...
// (x4, y4), never its start point. A piece still farther than tol from its
// chord at level 12 adds nothing. A piece counts as flat when both its control
// points lie within tol of its chord (the segment from its start to its end).
// level is the depth of this piece, 0 for a whole segment (a negative one
// counts as 0). When an append fills the buffer, `overflowed` is set and the
// count drops back to 4095, so the last slot is overwritten; the caller tells
// of it ("!bez count", vectordiagnostics.h) and clears the flag.
void FlattenCubic(FlattenBuffer &buffer, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4, float tol, int level);
