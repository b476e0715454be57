#include "gcode/movetime.h"

#include "common/vectorclones.h"

namespace Gcode {

KESTROVA_VECTOR_CLONES void TrapezoidMoveSeconds(float x0, float y0, const float *x, const float *y,
                                                 const float *feed, int count, float *seconds)
{
    if (count <= 0)
        return;
    seconds[0] = MoveTime(x0, y0, x[0], y[0], feed[0]);
    for (int i = 1; i < count; ++i) {
        const MoveSpeed at(feed[i]);
        seconds[i] = MoveSeconds(x[i] - x[i - 1], y[i] - y[i - 1], at.v, at.ramp);
    }
}

void TrapezoidEstimator::AddMoves(float x0, float y0, const float *x, const float *y, const float *feed, int count)
{
    if (count <= 0)
        return;
    if (seconds.size() < size_t(count))
        seconds.resize(size_t(count));
    TrapezoidMoveSeconds(x0, y0, x, y, feed, count, seconds.data());
    // Summed in order, so the total is the same wherever the moves are cut
    // into batches.
    for (int i = 0; i < count; ++i)
        total += seconds[size_t(i)];
}

std::unique_ptr<MoveEstimator> NewTrapezoidEstimator()
{
    return std::make_unique<TrapezoidEstimator>();
}

}  // namespace Gcode
