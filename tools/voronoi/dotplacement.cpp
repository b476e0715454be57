// Dot placement of the stippler: initial draw and Lloyd relaxation.
#include "stippler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    double Next() // uniform in [0, 1)
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state;
};

// Dots sorted into square buckets of side `cell`, for nearest-dot queries.
class DotGrid {
public:
    DotGrid(const std::vector<Dot> &dots, int width, int height, double cell)
        : dots(dots), cell(cell), columns(std::max(1, int(std::ceil(width / cell)))),
          rows(std::max(1, int(std::ceil(height / cell))))
    {
        std::vector<int> count(size_t(columns) * size_t(rows) + 1, 0);
        for (const Dot &d : dots)
            ++count[BucketOf(d) + 1];
        for (size_t i = 1; i < count.size(); ++i)
            count[i] += count[i - 1];
        start = count;
        members.resize(dots.size());
        for (size_t i = 0; i < dots.size(); ++i)
            members[size_t(count[BucketOf(dots[i])]++)] = int(i);
    }

    // Distance from (x, y) to the nearest dot (there is at least one).
    double NearestDistance(double x, double y) const
    {
        const int bx = Column(x);
        const int by = Row(y);
        double best = std::numeric_limits<double>::max();
        const int maxRing = std::max(columns, rows);
        for (int ring = 0; ring <= maxRing; ++ring) {
            for (int j = by - ring; j <= by + ring; ++j) {
                if (j < 0 || j >= rows)
                    continue;
                const bool edgeRow = j == by - ring || j == by + ring;
                for (int i = bx - ring; i <= bx + ring; i += edgeRow ? 1 : 2 * ring) {
                    if (i >= 0 && i < columns)
                        best = std::min(best, NearestInBucket(i, j, x, y));
                    if (ring == 0)
                        break;
                }
            }
            // Every bucket further out lies at least ring * cell away.
            if (best <= ring * cell)
                break;
        }
        return best;
    }

    // Indices of the dots within radius of (x, y).
    void Within(double x, double y, double radius, std::vector<int> &out) const
    {
        out.clear();
        const int x0 = Column(x - radius), x1 = Column(x + radius);
        const int y0 = Row(y - radius), y1 = Row(y + radius);
        const double r2 = radius * radius;
        for (int j = y0; j <= y1; ++j) {
            for (int i = x0; i <= x1; ++i) {
                const size_t b = size_t(j) * size_t(columns) + size_t(i);
                for (int k = start[b]; k < start[b + 1]; ++k) {
                    const Dot &d = dots[size_t(members[size_t(k)])];
                    if ((d.x - x) * (d.x - x) + (d.y - y) * (d.y - y) <= r2)
                        out.push_back(members[size_t(k)]);
                }
            }
        }
    }

private:
    int Column(double x) const { return std::clamp(int(std::floor(x / cell)), 0, columns - 1); }
    int Row(double y) const { return std::clamp(int(std::floor(y / cell)), 0, rows - 1); }
    size_t BucketOf(const Dot &d) const { return size_t(Row(d.y)) * size_t(columns) + size_t(Column(d.x)); }

    double NearestInBucket(int i, int j, double x, double y) const
    {
        const size_t b = size_t(j) * size_t(columns) + size_t(i);
        double best = std::numeric_limits<double>::max();
        for (int k = start[b]; k < start[b + 1]; ++k) {
            const Dot &d = dots[size_t(members[size_t(k)])];
            best = std::min(best, std::hypot(d.x - x, d.y - y));
        }
        return best;
    }

    const std::vector<Dot> &dots;
    double cell;
    int columns, rows;
    std::vector<int> start;   // first member of each bucket, plus the end
    std::vector<int> members; // dot indices, bucket by bucket
};

struct Centroid {
    double mass = 0.0, x = 0.0, y = 0.0;
};

// Adds the darkness of the pixels of one block to the centroid sums of their
// nearest dots; candidates are all dots that can be nearest to some pixel of it.
void AccumulateBlock(const DensityMap &density, const std::vector<Dot> &dots,
                     const std::vector<int> &candidates, int x0, int y0, int x1, int y1,
                     std::vector<Centroid> &sums)
{
    for (int y = y0; y < y1; ++y) {
        const float *row = density.darkness.data() + size_t(y) * size_t(density.width);
        const double py = y + 0.5;
        for (int x = x0; x < x1; ++x) {
            const float weight = row[x];
            if (weight <= 0.0f)
                continue;
            const double px = x + 0.5;
            int nearest = candidates.front();
            double best = std::numeric_limits<double>::max();
            for (int c : candidates) {
                const double dx = dots[size_t(c)].x - px;
                const double dy = dots[size_t(c)].y - py;
                const double d2 = dx * dx + dy * dy;
                if (d2 < best) {
                    best = d2;
                    nearest = c;
                }
            }
            Centroid &s = sums[size_t(nearest)];
            s.mass += weight;
            s.x += weight * px;
            s.y += weight * py;
        }
    }
}

// True when some pixel of the block has darkness.
bool BlockHasDarkness(const DensityMap &density, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const float *row = density.darkness.data() + size_t(y) * size_t(density.width);
        for (int x = x0; x < x1; ++x) {
            if (row[x] > 0.0f)
                return true;
        }
    }
    return false;
}

void RelaxOnce(const DensityMap &density, std::vector<Dot> &dots, int block)
{
    const DotGrid grid(dots, density.width, density.height, block);
    std::vector<Centroid> sums(dots.size());
    std::vector<int> candidates;
    const double halfDiagonal = block * std::sqrt(0.5);
    for (int y0 = 0; y0 < density.height; y0 += block) {
        const int y1 = std::min(y0 + block, density.height);
        for (int x0 = 0; x0 < density.width; x0 += block) {
            const int x1 = std::min(x0 + block, density.width);
            if (!BlockHasDarkness(density, x0, y0, x1, y1))
                continue;
            const double cx = (x0 + x1) / 2.0;
            const double cy = (y0 + y1) / 2.0;
            // A pixel's nearest dot is within nearest + halfDiagonal of the pixel,
            // so within nearest + 2 halfDiagonal of the block's centre.
            const double radius = grid.NearestDistance(cx, cy) + 2.0 * halfDiagonal;
            grid.Within(cx, cy, radius, candidates);
            AccumulateBlock(density, dots, candidates, x0, y0, x1, y1, sums);
        }
    }
    for (size_t i = 0; i < dots.size(); ++i) {
        if (sums[i].mass > 0.0)
            dots[i] = Dot{sums[i].x / sums[i].mass, sums[i].y / sums[i].mass};
    }
}

} // namespace

std::vector<Dot> PlaceInitialDots(const DensityMap &density, int count, uint64_t seed)
{
    std::vector<Dot> dots;
    if (count <= 0 || density.totalDarkness <= 0.0)
        return dots;
    // Cumulative darkness per row; a draw picks the row, then the pixel in it.
    std::vector<double> rowEnd(size_t(density.height));
    double running = 0.0;
    for (int y = 0; y < density.height; ++y) {
        for (int x = 0; x < density.width; ++x)
            running += density.at(x, y);
        rowEnd[size_t(y)] = running;
    }
    Random random(seed);
    dots.reserve(size_t(count));
    while (int(dots.size()) < count) {
        const double target = random.Next() * running;
        const auto it = std::upper_bound(rowEnd.begin(), rowEnd.end(), target);
        if (it == rowEnd.end())
            continue; // rounding at the very end; draw again
        const int y = int(it - rowEnd.begin());
        double within = target - (y > 0 ? rowEnd[size_t(y - 1)] : 0.0);
        int x = 0;
        for (; x < density.width - 1; ++x) {
            within -= density.at(x, y);
            if (within < 0.0)
                break;
        }
        if (density.at(x, y) <= 0.0f)
            continue; // landed on a white pixel through rounding; draw again
        dots.push_back(Dot{x + random.Next(), y + random.Next()});
    }
    return dots;
}

void RelaxDots(const DensityMap &density, std::vector<Dot> &dots, int iterations)
{
    if (dots.empty())
        return;
    // Blocks about as wide as the mean spacing of the dots over the dark area.
    const double spacing = std::sqrt(std::max(density.totalDarkness, 1.0) / double(dots.size()));
    const int block = std::max(2, int(std::lround(spacing)));
    for (int i = 0; i < iterations; ++i)
        RelaxOnce(density, dots, block);
}

std::vector<Dot> StippleImage(const QImage &image, int count, int iterations)
{
    const DensityMap density = DensityFromImage(image);
    std::vector<Dot> dots = PlaceInitialDots(density, count, 0x4B657374726F7661ull);
    RelaxDots(density, dots, iterations);
    for (Dot &d : dots) {
        d.x *= density.scaleX;
        d.y *= density.scaleY;
    }
    return dots;
}
