#include "raster/rowplaces.h"

#include <algorithm>

RowPlaces::RowPlaces(const Rule &rule)
{
    const std::vector<double> offsets = rule.bandOffsets.empty() ? std::vector<double>{rule.scanOffset}
                                                                 : rule.bandOffsets;
    bandRows = rule.bandOffsets.empty() ? 0 : std::max(rule.bandRows, 1);
    bands = int(offsets.size());
    std::vector<double> shifts{0, -rule.overscan, rule.overscan};
    for (double offset : offsets)
        shifts.insert(shifts.end(), {offset, offset - rule.overscan, offset + rule.overscan});
    const int edges = std::max(rule.edges, 0) + 1;
    // Blocks of the same shift share their places.
    for (size_t block = 0; block < shifts.size(); ++block) {
        const auto same = std::find(shifts.begin(), shifts.begin() + long(block), shifts[block]);
        if (same != shifts.begin() + long(block)) {
            start.push_back(start[size_t(same - shifts.begin())]);
            continue;
        }
        start.push_back(int(x.size()));
        for (int e = 0; e < edges; ++e) {
            const double plain = rule.originX + e * rule.pitch;
            x.push_back(shifts[block] == 0 ? plain
                                           : std::clamp(plain + shifts[block], 0.0, std::max(rule.areaWidth, 0.0)));
        }
    }
}
