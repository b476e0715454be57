/*
 * Turns filled polygons into hatch lines by intersecting every polygon edge with a set of parallel
 * grid lines. Work is done in a frame rotated by the hatch angle, where each hatch line has
 * constant y, so one sort of the crossings puts them in the order the sweep needs. The sweep turns
 * each region's crossings into painted spans, merges the spans of all regions on that line, and
 * rotates the results back. A cross-hatch repeats the pass and appends to the same list.
 */
#include "vector/hatching.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The order groups crossings by line, then region, then x; the sweep relies on each group being
// contiguous and running left to right.
struct Crossing {
    std::int64_t line;  // index of the hatch line
    int region;
    double x;           // along the line, in the rotated frame
    int winding;        // +1 or -1
    bool operator<(const Crossing &o) const
    {
        if (line != o.line)
            return line < o.line;
        if (region != o.region)
            return region < o.region;
        return x < o.x;
    }
};

struct Span {
    double from, to;
};

// One set of lines at `degrees`: the crossings of every edge with the lines
// y' = k · interval of the rotated frame (x' = x cos + y sin, y' = -x sin + y cos).
void HatchAt(const std::vector<HatchRegion> &regions, double interval, double degrees, std::vector<HatchLine> &out)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    std::vector<Crossing> crossings;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const std::vector<FlattenPoint> &polygon : regions[r].polygons) {
            const std::size_t n = polygon.size();
            for (std::size_t i = 0; i < n; ++i) {
                const FlattenPoint &p = polygon[i], &q = polygon[(i + 1) % n];
                const double px = p.x * c + p.y * s, py = -p.x * s + p.y * c;
                const double qx = q.x * c + q.y * s, qy = -q.x * s + q.y * c;
                // An edge parallel to the lines has no single crossing, and t below would divide
                // by zero.
                if (py == qy)
                    continue;
                const double lo = std::min(py, qy), hi = std::max(py, qy);
                // Lines with lo <= k · interval < hi.
                const std::int64_t first = std::int64_t(std::ceil(lo / interval));
                // With interval 2, an edge from y 1 to 4 gives first = 1 and last = 1: it crosses
                // y = 2, while y = 4 is left to an edge continuing upwards.
                const std::int64_t last = std::int64_t(std::ceil(hi / interval)) - 1;
                for (std::int64_t k = first; k <= last; ++k) {
                    const double y = double(k) * interval;
                    const double t = (y - py) / (qy - py);
                    crossings.push_back({k, int(r), px + t * (qx - px), qy > py ? 1 : -1});
                }
            }
        }
    }
    std::sort(crossings.begin(), crossings.end());

    std::vector<Span> spans, joined;
    std::size_t at = 0;
    bool backwards = false;
    while (at < crossings.size()) {
        const std::int64_t line = crossings[at].line;
        spans.clear();
        for (; at < crossings.size() && crossings[at].line == line;) {
            const int region = crossings[at].region;
            const bool evenOdd = regions[std::size_t(region)].evenOdd;
            int winding = 0;
            double start = 0;
            // Crossings at x 0, 2, 5, 8 with windings +1, +1, -1, -1 give one span 0 to 8 under
            // nonzero, but 0 to 2 and 5 to 8 under evenodd.
            for (; at < crossings.size() && crossings[at].line == line && crossings[at].region == region; ++at) {
                const bool before = evenOdd ? (winding & 1) != 0 : winding != 0;
                winding += crossings[at].winding;
                const bool after = evenOdd ? (winding & 1) != 0 : winding != 0;
                if (!before && after)
                    start = crossings[at].x;
                else if (before && !after && crossings[at].x > start)
                    spans.push_back({start, crossings[at].x});
            }
        }
        std::sort(spans.begin(), spans.end(), [](const Span &p, const Span &q) { return p.from < q.from; });
        joined.clear();
        for (const Span &span : spans) {
            // The max matters when a span lies inside the previous one: 0 to 10 followed by 2 to 5
            // must still end at 10.
            if (!joined.empty() && span.from <= joined.back().to)
                joined.back().to = std::max(joined.back().to, span.to);
            else
                joined.push_back(span);
        }
        if (backwards)
            std::reverse(joined.begin(), joined.end());
        const double y = double(line) * interval;
        for (const Span &span : joined) {
            const double from = backwards ? span.to : span.from, to = backwards ? span.from : span.to;
            out.push_back({{float(from * c - y * s), float(from * s + y * c)}, {float(to * c - y * s), float(to * s + y * c)}});
        }
        // A line that yielded no spans leaves the direction alone, so the alternation follows the
        // lines actually output.
        if (!joined.empty())
            backwards = !backwards;
    }
}

}  // namespace

std::vector<HatchLine> Hatch(const std::vector<HatchRegion> &regions, const HatchSettings &settings)
{
    std::vector<HatchLine> lines;
    // Written as a negated comparison so that a NaN interval is refused too.
    if (!(settings.interval > 0) || !std::isfinite(settings.interval) || !std::isfinite(settings.angle))
        return lines;
    HatchAt(regions, settings.interval, settings.angle, lines);
    if (settings.crossHatch)
        HatchAt(regions, settings.interval, settings.angle + 90, lines);
    return lines;
}
