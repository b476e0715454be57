/*
 * Counts for each path how many closed polygons it lies inside, then turns the counts into a cut
 * order running from the innermost paths outwards. ContainmentDepths boxes the paths, files the
 * closed ones in a BoxGrid and tests a path only against those listed in the cell of its first
 * point. HolesFirstOrder splits the paths by depth and closed flag and lets NearestTour order each
 * group. Paths are known by index throughout, so depths, starts and ends must run parallel to the
 * paths.
 */
#include "vector/containment.h"

#include "vector/nearestorder.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box {
    float minX, minY, maxX, maxY;
    bool Within(const Box &o) const { return minX >= o.minX && maxX <= o.maxX && minY >= o.minY && maxY <= o.maxY; }
};

Box BoxOf(const ContainedPath &p)
{
    // Reads the first point unchecked, so every path needs at least one.
    Box b{p.xy[0], p.xy[1], p.xy[0], p.xy[1]};
    for (int i = 1; i < p.count; ++i) {
        b.minX = std::min(b.minX, p.xy[2 * i]);
        b.maxX = std::max(b.maxX, p.xy[2 * i]);
        b.minY = std::min(b.minY, p.xy[2 * i + 1]);
        b.maxY = std::max(b.maxY, p.xy[2 * i + 1]);
    }
    return b;
}

// Even-odd crossing test; a point on an edge counts as outside.
bool Inside(double x, double y, const ContainedPath &polygon)
{
    bool inside = false;
    const float *p = polygon.xy;
    const int n = polygon.count;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((xi == x && yi == y) || (xj == x && yj == y))
            return false;
        // An end exactly at height y counts as not above it, so an outline passing through a
        // vertex there toggles once, not twice. It also keeps level edges out of the division
        // below.
        if ((yi > y) != (yj > y)) {
            const double at = xj + (y - yj) * (xi - xj) / (yi - yj);
            if (at == x)
                return false;
            if (x < at)
                inside = !inside;
        }
    }
    return inside;
}

// Closed paths listed in the cells of a uniform grid their boxes overlap.
class BoxGrid {
public:
    BoxGrid(const std::vector<Box> &boxes, const std::vector<int> &members) : boxes_(boxes)
    {
        if (members.empty())
            return;
        Box all = boxes[std::size_t(members[0])];
        for (int m : members) {
            const Box &b = boxes[std::size_t(m)];
            all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
                   std::max(all.maxY, b.maxY)};
        }
        origin_ = all;
        // Keeps the number of cells in proportion to the members: 10 members give side 5, so 25
        // cells.
        side_ = int(std::ceil(std::sqrt(double(members.size())))) + 1;
        // The floor keeps the division in Cell defined when the boxes together have no width or
        // height.
        cellW_ = std::max(double(all.maxX) - all.minX, 1e-30) / side_;
        cellH_ = std::max(double(all.maxY) - all.minY, 1e-30) / side_;
        cells_.resize(std::size_t(side_) * std::size_t(side_));
        for (int m : members) {
            const Box &b = boxes[std::size_t(m)];
            // A box is listed in every cell it overlaps, so At needs to look in one cell only.
            for (int cy = Cell(b.minY, origin_.minY, cellH_); cy <= Cell(b.maxY, origin_.minY, cellH_); ++cy)
                for (int cx = Cell(b.minX, origin_.minX, cellW_); cx <= Cell(b.maxX, origin_.minX, cellW_); ++cx)
                    cells_[std::size_t(cy) * std::size_t(side_) + std::size_t(cx)].push_back(m);
        }
    }

    // The closed paths whose boxes may hold the point.
    const std::vector<int> *At(float x, float y) const
    {
        if (cells_.empty() || x < origin_.minX || x > origin_.maxX || y < origin_.minY || y > origin_.maxY)
            return nullptr;
        return &cells_[std::size_t(Cell(y, origin_.minY, cellH_)) * std::size_t(side_)
                       + std::size_t(Cell(x, origin_.minX, cellW_))];
    }

private:
    int Cell(double v, double origin, double size) const
    {
        const double c = std::floor((v - origin) / size);
        // The far border falls one past the end: over a width of 10 with side 5, v = 10 gives 5
        // and is clamped to 4.
        return c < 0 ? 0 : c >= side_ ? side_ - 1 : int(c);
    }

    const std::vector<Box> &boxes_;
    Box origin_{};
    int side_ = 0;
    double cellW_ = 1, cellH_ = 1;
    std::vector<std::vector<int>> cells_;
};

}  // namespace

std::vector<int> ContainmentDepths(const std::vector<ContainedPath> &paths)
{
    const std::size_t n = paths.size();
    std::vector<Box> boxes(n);
    std::vector<int> closed;
    for (std::size_t i = 0; i < n; ++i) {
        boxes[i] = BoxOf(paths[i]);
        // Fewer than three points enclose no area; such a path still gets a depth of its own.
        if (paths[i].closed && paths[i].count >= 3)
            closed.push_back(int(i));
    }
    const BoxGrid grid(boxes, closed);
    std::vector<int> depths(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const ContainedPath &p = paths[i];
        const std::vector<int> *candidates = grid.At(p.xy[0], p.xy[1]);
        if (!candidates)
            continue;
        // A path of 5 points is tested at points 0 and 2; a single point is tested twice.
        const int half = p.count / 2;
        for (const int c : *candidates) {
            // The cheap box test spares most crossing tests, which walk the whole outline.
            if (std::size_t(c) == i || !boxes[i].Within(boxes[std::size_t(c)]))
                continue;
            const ContainedPath &outer = paths[std::size_t(c)];
            if (Inside(p.xy[0], p.xy[1], outer) && Inside(p.xy[2 * half], p.xy[2 * half + 1], outer))
                ++depths[i];
        }
    }
    return depths;
}

std::vector<std::int32_t> HolesFirstOrder(const std::vector<int> &depths, const std::vector<ContainedPath> &paths,
                                          const std::vector<PathStart> &starts, const std::vector<PathStart> &ends)
{
    const int deepest = depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
    std::vector<std::int32_t> order;
    order.reserve(paths.size());
    std::vector<std::int32_t> group;
    std::vector<PathStart> groupStarts, groupEnds;
    // A square with a hole and an open line in that hole have depths 0, 1 and 2, so the line is
    // cut first and the square last.
    for (int depth = deepest; depth >= 0; --depth) {
        for (const bool closed : {false, true}) {
            group.clear();
            groupStarts.clear();
            groupEnds.clear();
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (depths[i] == depth && paths[i].closed == closed) {
                    group.push_back(std::int32_t(i));
                    groupStarts.push_back(starts[i]);
                    groupEnds.push_back(ends[i]);
                }
            // The tour numbers positions within the group; with group {2, 5}, k = 1 means path 5.
            for (const std::int32_t k : NearestTour(groupStarts, groupEnds))
                order.push_back(group[std::size_t(k)]);
        }
    }
    return order;
}
