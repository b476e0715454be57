#include "vector/pathorder.h"

#include <algorithm>

namespace {

inline float SquaredDistance(const PathStart &p, const PathStart &q)
{
    const float dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy;
}

}  // namespace

// Trial: pick lo < hi at least two apart among 0 .. n-2; if joining A=order[lo]
// to C=order[hi] and B=order[lo+1] to D=order[hi+1] is shorter (squared lengths)
// than A–B plus C–D, reverse order[lo+1 .. hi]. order[0] and order[n-1] stay.
void ImproveOrder(std::int32_t *order, int pathCount, const PathStart *starts, ParkMillerRandom &random)
{
    const double span = double(pathCount - 2);
    const std::int64_t trials = TrialsPerPass(pathCount);
    for (std::int64_t t = 0; t < trials; ++t) {
        const int a = int(random.Uniform() * span);
        const int b = int(random.Uniform() * span);
        if (a - b < 2 && b - a < 2)
            continue;
        const int lo = std::min(a, b), hi = std::max(a, b);
        const PathStart &A = starts[order[lo]], &B = starts[order[lo + 1]];
        const PathStart &C = starts[order[hi]], &D = starts[order[hi + 1]];
        if (SquaredDistance(A, B) + SquaredDistance(C, D) > SquaredDistance(B, D) + SquaredDistance(A, C))
            std::reverse(order + lo + 1, order + hi + 1);
    }
}
