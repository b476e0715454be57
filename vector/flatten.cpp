#include "flatten.h"

#include "vectordiagnostics.h"

namespace {

constexpr int kMaxLevel = 12;

// Squared distance from (px, py) to the segment (x1, y1)–(x4, y4).
inline float SquaredDistanceToChord(float px, float py, float x1, float y1, float x4, float y4)
{
    const float qx = x4 - x1, qy = y4 - y1;
    const float length2 = qx * qx + qy * qy;
    float t = (px - x1) * qx + (py - y1) * qy;
    if (length2 > 0)
        t /= length2;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const float dx = x1 + t * qx - px, dy = y1 + t * qy - py;
    return dx * dx + dy * dy;
}

inline void Append(FlattenBuffer &buffer, float x, float y)
{
    buffer.points[buffer.count++] = {x, y};
    if (buffer.count == FlattenBuffer::kCapacity) {
        PrintDiagnostic("!bez count");
        buffer.count = FlattenBuffer::kCapacity - 1;
    }
}

// One piece of the subdivision still to be looked at.
struct Piece {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int level;
};

}  // namespace

// Depth first, the first half before the second, as the recursive definition
// reads; the pieces wait on a stack instead of the call stack. Each level
// leaves at most one piece waiting, so the stack holds kMaxLevel + 2 at most.
void FlattenCubic(FlattenBuffer &buffer, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4, float tol, int level)
{
    const float tol2 = tol * tol;
    Piece stack[kMaxLevel + 2];
    int waiting = 0;
    Piece p{x1, y1, x2, y2, x3, y3, x4, y4, level < 0 ? 0 : level};
    for (;;) {
        if (p.level <= kMaxLevel) {
            const float x12 = (p.x1 + p.x2) / 2, y12 = (p.y1 + p.y2) / 2;
            const float x23 = (p.x2 + p.x3) / 2, y23 = (p.y2 + p.y3) / 2;
            const float x34 = (p.x3 + p.x4) / 2, y34 = (p.y3 + p.y4) / 2;
            const float x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
            const float x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
            const float x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;
            if (SquaredDistanceToChord(x1234, y1234, p.x1, p.y1, p.x4, p.y4) > tol2) {
                stack[waiting++] = {x1234, y1234, x234, y234, x34, y34, p.x4, p.y4, p.level + 1};
                p = {p.x1, p.y1, x12, y12, x123, y123, x1234, y1234, p.level + 1};
                continue;
            }
            Append(buffer, p.x4, p.y4);
        }
        if (waiting == 0)
            return;
        p = stack[--waiting];
    }
}
