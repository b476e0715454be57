#include "raster/rowplaces.h"

#include <algorithm>

RowPlaces::RowPlaces(const Rule &rule)
{
    const double shifts[BlockCount] = {0,
                                       rule.scanOffset,
                                       -rule.overscan,
                                       rule.overscan,
                                       rule.scanOffset - rule.overscan,
                                       rule.scanOffset + rule.overscan};
    const int edges = std::max(rule.edges, 0) + 1;
    // Blocks of the same shift share their places.
    for (int block = 0; block < BlockCount; ++block) {
        const double *same = std::find(shifts, shifts + block, shifts[block]);
        if (same != shifts + block) {
            start[size_t(block)] = start[size_t(same - shifts)];
            continue;
        }
        start[size_t(block)] = int(x.size());
        for (int e = 0; e < edges; ++e) {
            const double plain = rule.originX + e * rule.pitch;
            x.push_back(shifts[block] == 0 ? plain
                                           : std::clamp(plain + shifts[block], 0.0, std::max(rule.areaWidth, 0.0)));
        }
    }
}
