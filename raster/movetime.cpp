#include "raster/movetime.h"

#include "raster/vectorclones.h"

RASTER_VECTOR_CLONES void RowMoveSeconds(float x0, float y0, const float *x, float y, const float *v, const float *ramp, int count,
                    float *seconds)
{
    if (count <= 0)
        return;
    seconds[0] = MoveSeconds(x[0] - x0, y - y0, v[0], ramp[0]);
    // Along the row Y stays: (y - y) is 0.
    for (int i = 1; i < count; ++i)
        seconds[i] = MoveSeconds(x[i] - x[i - 1], 0.0f, v[i], ramp[i]);
}
