#include "vector/flatten.h"

namespace {

constexpr int kMaxLevel = 12;

// Four floats handled lane by lane: two points (x, y, x, y) at a time. Every
// lane takes exactly the float operations the scalar formulas name, so the
// results are the same to the bit.
typedef float Lanes __attribute__((vector_size(16)));

// One piece of the subdivision still to be looked at: p12 = (x1, y1, x2, y2),
// p34 = (x3, y3, x4, y4).
struct Piece {
    Lanes p12, p34;
    int level;
};

inline void Append(FlattenBuffer &buffer, Lanes p34)
{
    buffer.points[buffer.count++] = {p34[2], p34[3]};
    if (buffer.count == FlattenBuffer::kCapacity) {
        buffer.overflowed = true;
        buffer.count = FlattenBuffer::kCapacity - 1;
    }
}

// Squared distance from the point in lanes 0, 1 of m to the chord from p1
// (lanes 0, 1 of p12) to p4 (lanes 2, 3 of p34):
//   q = p4 - p1, L = qx² + qy², t = ((mx - x1) qx + (my - y1) qy) / L when L > 0,
//   clamped to [0, 1]; d = (x1 + t qx - mx)² + (y1 + t qy - my)².
inline float SquaredDistanceToChord(Lanes m, Lanes p12, Lanes p34)
{
    const Lanes q = __builtin_shufflevector(p34, p34, 2, 3, 2, 3) - p12;
    const Lanes qq = q * q;
    const float length2 = qq[0] + qq[1];
    const Lanes w = (m - p12) * q;
    float t = w[0] + w[1];
    if (length2 > 0)
        t /= length2;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const Lanes d = (p12 + t * q) - m;
    const Lanes dd = d * d;
    return dd[0] + dd[1];
}

}  // namespace

// Midpoint subdivision at t = 0.5, depth first, the first half before the
// second, as the recursive definition reads:
//   x12 = (x1 + x2) / 2, x23 = (x2 + x3) / 2, x34 = (x3 + x4) / 2,
//   x123 = (x12 + x23) / 2, x234 = (x23 + x34) / 2, x1234 = (x123 + x234) / 2,
// the same for y; a piece whose two control points both lie within tol of its
// chord adds its end point, another is split into (1, 12, 123, 1234) and
// (1234, 234, 34, 4). The curve stays inside the hull of its control points,
// so such a piece is never farther than tol from its chord; the curve's
// midpoint alone would pass an S-shaped piece that crosses its chord there.
// Halving is multiplying by 0.5, which rounds the same. The pieces wait on a
// stack instead of the call stack; each level leaves at most one waiting.
void FlattenCubic(FlattenBuffer &buffer, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4, float tol, int level)
{
    const float tol2 = tol * tol;
    Piece stack[kMaxLevel + 2];
    int waiting = 0;
    Piece p{{x1, y1, x2, y2}, {x3, y3, x4, y4}, level < 0 ? 0 : level};
    for (;;) {
        if (p.level <= kMaxLevel) {
            const Lanes p23 = __builtin_shufflevector(p.p12, p.p34, 2, 3, 4, 5);
            const Lanes m12_23 = (p.p12 + p23) * 0.5f;   // x12, y12, x23, y23
            const Lanes m23_34 = (p23 + p.p34) * 0.5f;   // x23, y23, x34, y34
            const Lanes m123_234 = (m12_23 + m23_34) * 0.5f;  // x123, y123, x234, y234
            const Lanes m1234 =
                (m123_234 + __builtin_shufflevector(m123_234, m123_234, 2, 3, 0, 1)) * 0.5f;  // x1234, y1234 twice
            const Lanes p2 = __builtin_shufflevector(p.p12, p.p12, 2, 3, 2, 3);
            if (SquaredDistanceToChord(p2, p.p12, p.p34) > tol2
                || SquaredDistanceToChord(p.p34, p.p12, p.p34) > tol2) {
                stack[waiting++] = {__builtin_shufflevector(m1234, m123_234, 0, 1, 6, 7),
                                    __builtin_shufflevector(m23_34, p.p34, 2, 3, 6, 7), p.level + 1};
                p = {__builtin_shufflevector(p.p12, m12_23, 0, 1, 4, 5),
                     __builtin_shufflevector(m123_234, m1234, 0, 1, 4, 5), p.level + 1};
                continue;
            }
            Append(buffer, p.p34);
        }
        if (waiting == 0)
            return;
        p = stack[--waiting];
    }
}
