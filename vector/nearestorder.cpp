#include "vector/nearestorder.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Candidate neighbours kept per path; 8 finds nearly every improving move of
// 2-opt and Or-opt on drawings (more mostly costs time).
constexpr int kNeighbours = 8;
// Longest run of paths an Or-opt move carries elsewhere.
constexpr int kOrOptLength = 3;
// Improvements smaller than this (drawing units) are not worth a move; it also
// keeps rounding from making two moves undo each other forever.
constexpr double kMinGain = 1e-7;

// Float coordinates squared stay far inside double's range, so the plain
// root is exact enough and several times faster than std::hypot.
double Distance(const PathStart &p, const PathStart &q)
{
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Uniform grid over a set of points; cells are about two points each.
class PointGrid {
public:
    PointGrid(const std::vector<PathStart> &points, const std::vector<std::int32_t> &members)
        : points_(points)
    {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool first = true;
        for (std::int32_t m : members) {
            const PathStart &p = points[std::size_t(m)];
            if (first) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                first = false;
            }
            minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
        }
        originX_ = minX;
        originY_ = minY;
        const double w = std::max(double(maxX) - minX, 1e-9), h = std::max(double(maxY) - minY, 1e-9);
        const double cellsWanted = std::max(1.0, double(members.size()) / 2.0);
        // At most about three cells a point, however thin the spread.
        cell_ = std::max(std::sqrt(w * h / cellsWanted), std::max(w, h) / cellsWanted);
        columns_ = int(std::floor(w / cell_) + 1);
        rows_ = int(std::floor(h / cell_) + 1);
        cellStart_.assign(std::size_t(columns_) * rows_ + 1, 0);
        for (std::int32_t m : members)
            ++cellStart_[std::size_t(CellOf(points[std::size_t(m)])) + 1];
        for (std::size_t c = 1; c < cellStart_.size(); ++c)
            cellStart_[c] += cellStart_[c - 1];
        cellCount_.assign(cellStart_.size() - 1, 0);
        items_.resize(members.size());
        slot_.assign(points.size(), -1);
        for (std::int32_t m : members) {
            const int c = CellOf(points[std::size_t(m)]);
            const std::int32_t at = cellStart_[std::size_t(c)] + cellCount_[std::size_t(c)]++;
            items_[std::size_t(at)] = m;
            slot_[std::size_t(m)] = at;
        }
        live_ = std::int32_t(members.size());
    }

    void Remove(std::int32_t m)
    {
        const int c = CellOf(points_[std::size_t(m)]);
        const std::int32_t at = slot_[std::size_t(m)];
        const std::int32_t last = cellStart_[std::size_t(c)] + --cellCount_[std::size_t(c)];
        const std::int32_t moved = items_[std::size_t(last)];
        items_[std::size_t(at)] = moved;
        slot_[std::size_t(moved)] = at;
        slot_[std::size_t(m)] = -1;
        --live_;
    }

    // The `count` (at most kNeighbours) members nearest to q, nearest first,
    // into out; returns how many (fewer when fewer are left). `skip` is never
    // returned.
    int Nearest(const PathStart &q, int count, std::int32_t skip, std::int32_t *out) const
    {
        Best best;
        best.count = count;
        const int cx = CellIndex(q.x, originX_, columns_);
        const int cy = CellIndex(q.y, originY_, rows_);
        const int maxRing = std::max(columns_, rows_);
        for (int ring = 0; ring <= maxRing; ++ring) {
            if (best.size == count && best.entries[count - 1].first <= (ring - 1) * cell_)
                break;
            for (int y = cy - ring; y <= cy + ring; ++y) {
                if (y < 0 || y >= rows_)
                    continue;
                const bool edgeRow = y == cy - ring || y == cy + ring;
                for (int x = cx - ring; x <= cx + ring; x += edgeRow ? 1 : 2 * ring) {
                    if (x >= 0 && x < columns_)
                        Visit(y * columns_ + x, q, skip, best);
                    if (ring == 0)
                        break;
                }
            }
        }
        for (int k = 0; k < best.size; ++k)
            out[k] = best.entries[k].second;
        return best.size;
    }

    std::int32_t Live() const { return live_; }

private:
    // The cell column (or row) of a coordinate, clamped to the grid before it
    // becomes an int: a query far outside the grid would not fit one.
    int CellIndex(double coordinate, double origin, int cells) const
    {
        const double index = std::floor((coordinate - origin) / cell_);
        return index > 0 ? int(std::min(index, double(cells - 1))) : 0;
    }

    int CellOf(const PathStart &p) const
    {
        return CellIndex(p.y, originY_, rows_) * columns_ + CellIndex(p.x, originX_, columns_);
    }

    struct Best {
        std::pair<double, std::int32_t> entries[kNeighbours + 1];
        int size = 0;
        int count = 1;
    };

    void Visit(int c, const PathStart &q, std::int32_t skip, Best &best) const
    {
        const std::int32_t begin = cellStart_[std::size_t(c)];
        const std::int32_t end = begin + cellCount_[std::size_t(c)];
        for (std::int32_t at = begin; at < end; ++at) {
            const std::int32_t m = items_[std::size_t(at)];
            if (m == skip)
                continue;
            const std::pair<double, std::int32_t> entry(Distance(q, points_[std::size_t(m)]), m);
            if (best.size == best.count && !(entry < best.entries[best.size - 1]))
                continue;
            // Insertion into the short sorted list; ties go to the lower index,
            // so the result does not depend on the cell layout.
            int k = best.size < best.count ? best.size++ : best.size - 1;
            while (k > 0 && entry < best.entries[k - 1]) {
                best.entries[k] = best.entries[k - 1];
                --k;
            }
            best.entries[k] = entry;
        }
    }

    const std::vector<PathStart> &points_;
    double originX_ = 0, originY_ = 0, cell_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<std::int32_t> cellStart_, cellCount_, items_, slot_;
    std::int32_t live_ = 0;
};

// For every path, up to kNeighbours other paths, nearest first.
struct Neighbours {
    std::vector<std::int32_t> list;   // kNeighbours slots per path
    std::vector<std::uint8_t> count;  // slots used per path

    struct Range {
        const std::int32_t *first, *last;
        const std::int32_t *begin() const { return first; }
        const std::int32_t *end() const { return last; }
    };
    Range Of(std::int32_t path) const
    {
        const std::int32_t *first = list.data() + std::size_t(path) * kNeighbours;
        return {first, first + count[std::size_t(path)]};
    }
};

// The tour over path indices with the position of every path in it.
struct Tour {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> pos;

    void Place(std::int32_t from, std::int32_t to)
    {
        for (std::int32_t k = from; k <= to; ++k)
            pos[std::size_t(order[std::size_t(k)])] = k;
    }
    void Reverse(std::int32_t from, std::int32_t to)
    {
        std::reverse(order.begin() + from, order.begin() + to + 1);
        Place(from, to);
    }
    void Rotate(std::int32_t first, std::int32_t middle, std::int32_t last)  // [first, last)
    {
        std::rotate(order.begin() + first, order.begin() + middle, order.begin() + last);
        Place(first, last - 1);
    }
};

class LocalSearch {
public:
    LocalSearch(Tour &tour, const std::vector<PathStart> &starts, const std::vector<PathStart> &ends,
                const Neighbours &near, bool symmetric)
        : t_(tour), s_(starts), e_(ends), near_(near), symmetric_(symmetric),
          n_(std::int32_t(tour.order.size())), queued_(tour.order.size(), 1)
    {
        for (std::int32_t k = 1; k + 1 < n_; ++k)
            queue_.push_back(t_.order[std::size_t(k)]);
    }

    void Run()
    {
        // Each accepted move shortens the tour; the bound only guards against
        // pathological inputs.
        std::int64_t budget = std::int64_t(n_) * 64;
        while (!queue_.empty() && budget-- > 0) {
            const std::int32_t a = queue_.front();
            queue_.pop_front();
            queued_[std::size_t(a)] = 0;
            if ((symmetric_ && TwoOpt(a)) || OrOpt(a))
                Requeue(a);
        }
    }

private:
    double D(std::int32_t from, std::int32_t to) const { return Distance(e_[std::size_t(from)], s_[std::size_t(to)]); }
    std::int32_t At(std::int32_t k) const { return t_.order[std::size_t(k)]; }

    void Push(std::int32_t path)
    {
        if (!queued_[std::size_t(path)]) {
            queued_[std::size_t(path)] = 1;
            queue_.push_back(path);
        }
    }
    void Requeue(std::int32_t a)
    {
        const std::int32_t k = t_.pos[std::size_t(a)];
        for (std::int32_t j = std::max(1, k - 2); j <= std::min(n_ - 2, k + 2); ++j)
            Push(At(j));
        Push(a);
    }
    void PushAround(std::int32_t k)
    {
        for (std::int32_t j = std::max(1, k - 1); j <= std::min(n_ - 2, k + 1); ++j)
            Push(At(j));
    }

    // 2-opt over the edges next to a (paths are closed: travel is symmetric).
    bool TwoOpt(std::int32_t a)
    {
        const std::int32_t i = t_.pos[std::size_t(a)];
        for (std::int32_t c : near_.Of(a)) {
            const std::int32_t j = t_.pos[std::size_t(c)];
            // Edge a -> successor: join a to c and succ(a) to succ(c).
            if (i + 1 < n_ && j + 1 < n_ && j != i + 1 && j != i) {
                const std::int32_t lo = std::min(i, j), hi = std::max(i, j);
                const double gain = D(At(lo), At(lo + 1)) + D(At(hi), At(hi + 1)) - D(At(lo), At(hi)) -
                                    D(At(lo + 1), At(hi + 1));
                if (gain > kMinGain) {
                    t_.Reverse(lo + 1, hi);
                    PushAround(lo); PushAround(hi);
                    return true;
                }
            }
            // Edge predecessor -> a: join c to a and pred(c) to pred(a).
            if (i > 0 && j > 0 && j != i - 1 && j != i) {
                const std::int32_t lo = std::min(i, j), hi = std::max(i, j);
                const double gain = D(At(lo - 1), At(lo)) + D(At(hi - 1), At(hi)) - D(At(lo - 1), At(hi - 1)) -
                                    D(At(lo), At(hi));
                if (gain > kMinGain) {
                    t_.Reverse(lo, hi - 1);
                    PushAround(lo); PushAround(hi);
                    return true;
                }
            }
        }
        return false;
    }

    // Or-opt: carry the run of 1 to 3 paths starting at a, in its own direction,
    // to just after a path whose end lies near a's start.
    bool OrOpt(std::int32_t a)
    {
        const std::int32_t i = t_.pos[std::size_t(a)];
        if (i < 1)
            return false;
        for (std::int32_t k = 1; k <= kOrOptLength; ++k) {
            const std::int32_t last = i + k - 1;
            if (last + 1 > n_ - 1)
                break;
            const std::int32_t p = At(i - 1), q = At(last + 1), first = At(i), tail = At(last);
            const double removed = D(p, first) + D(tail, q) - D(p, q);
            for (std::int32_t c : near_.Of(a)) {
                const std::int32_t j = t_.pos[std::size_t(c)];
                if ((j >= i - 1 && j <= last) || j + 1 > n_ - 1)
                    continue;
                const std::int32_t after = At(j + 1);
                const double added = D(c, first) + D(tail, after) - D(c, after);
                if (removed - added > kMinGain) {
                    if (j > last)
                        t_.Rotate(i, last + 1, j + 1);
                    else
                        t_.Rotate(j + 1, i, last + 1);
                    PushAround(i); PushAround(std::min(j + 1, n_ - 2));
                    return true;
                }
            }
        }
        return false;
    }

    Tour &t_;
    const std::vector<PathStart> &s_, &e_;
    const Neighbours &near_;
    bool symmetric_;
    std::int32_t n_;
    std::vector<char> queued_;
    std::deque<std::int32_t> queue_;
};

// Greedy tour: from the first path, always on to the free path whose start is
// nearest to where the machine stands; the last path closes the tour.
Tour GreedyTour(const std::vector<PathStart> &starts, const std::vector<PathStart> &ends)
{
    const std::int32_t n = std::int32_t(starts.size());
    std::vector<std::int32_t> free;
    for (std::int32_t i = 1; i + 1 < n; ++i)
        free.push_back(i);
    PointGrid grid(starts, free);
    Tour tour;
    tour.order.reserve(std::size_t(n));
    tour.order.push_back(0);
    std::int32_t current = 0;
    while (grid.Live() > 0) {
        grid.Nearest(ends[std::size_t(current)], 1, -1, &current);
        grid.Remove(current);
        tour.order.push_back(current);
    }
    tour.order.push_back(n - 1);
    tour.pos.assign(std::size_t(n), 0);
    tour.Place(0, n - 1);
    return tour;
}

// For every path, the paths whose ends lie nearest to its start (candidate
// predecessors; with closed paths, simply the nearest paths).
Neighbours NeighbourLists(const std::vector<PathStart> &starts, const std::vector<PathStart> &ends)
{
    const std::int32_t n = std::int32_t(starts.size());
    std::vector<std::int32_t> all(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        all[std::size_t(i)] = i;
    const PointGrid grid(ends, all);
    Neighbours near;
    near.list.resize(std::size_t(n) * kNeighbours);
    near.count.resize(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i)
        near.count[std::size_t(i)] = std::uint8_t(
            grid.Nearest(starts[std::size_t(i)], kNeighbours, i, near.list.data() + std::size_t(i) * kNeighbours));
    return near;
}

}  // namespace

std::vector<PathStart> PathEnds(const SegmentTable &table)
{
    std::vector<PathStart> ends(table.starts);
    const std::size_t pathCount = table.starts.size();
    for (std::size_t i = 0; i < pathCount; ++i) {
        const std::size_t next = i + 1 < pathCount ? std::size_t(table.firstRecord[i + 1]) : table.records.size();
        const std::size_t first = std::size_t(table.firstRecord[i]);
        if (next > first && !table.records[first].closed)
            ends[i] = {table.records[next - 1].x1, table.records[next - 1].y1};
    }
    return ends;
}

double TravelLength(const std::vector<std::int32_t> &order, const std::vector<PathStart> &starts,
                    const std::vector<PathStart> &ends)
{
    double length = 0;
    for (std::size_t k = 1; k < order.size(); ++k)
        length += Distance(ends[std::size_t(order[k - 1])], starts[std::size_t(order[k])]);
    return length;
}

std::vector<std::int32_t> NearestTour(const std::vector<PathStart> &starts, const std::vector<PathStart> &ends)
{
    const std::size_t n = starts.size();
    if (n < 4) {
        std::vector<std::int32_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = std::int32_t(i);
        return order;
    }
    bool symmetric = true;
    for (std::size_t i = 0; i < n && symmetric; ++i)
        symmetric = ends[i].x == starts[i].x && ends[i].y == starts[i].y;
    Tour tour = GreedyTour(starts, ends);
    const auto near = NeighbourLists(starts, ends);
    LocalSearch(tour, starts, ends, near, symmetric).Run();
    return std::move(tour.order);
}

void NearestNeighbourOrder(SegmentTable &table)
{
    if (table.starts.size() < 4)
        return;
    table.order = NearestTour(table.starts, PathEnds(table));
}
