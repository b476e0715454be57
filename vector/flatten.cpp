#include "flatten.h"

#include "vectordiagnostics.h"

namespace {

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

}  // namespace

void FlattenCubic(FlattenBuffer &buffer, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4, float tol, int level)
{
    if (level > 12)
        return;
    const float x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
    const float x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
    const float x34 = (x3 + x4) / 2, y34 = (y3 + y4) / 2;
    const float x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
    const float x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
    const float x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;

    if (SquaredDistanceToChord(x1234, y1234, x1, y1, x4, y4) > tol * tol) {
        FlattenCubic(buffer, x1, y1, x12, y12, x123, y123, x1234, y1234, tol, level + 1);
        FlattenCubic(buffer, x1234, y1234, x234, y234, x34, y34, x4, y4, tol, level + 1);
    } else {
        Append(buffer, x4, y4);
    }
}
