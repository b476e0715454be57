#pragma once
// Weighted Voronoi stippling: places dots whose density follows the darkness of
// a picture. Dots start at random positions drawn from the darkness (a fixed
// seed, so the same picture always gives the same dots) and then move a few
// times to the darkness-weighted centroid of their Voronoi cell (Lloyd
// relaxation), which spaces them evenly within each tone.
// Coordinates are picture pixels (x right, y down, pixel centres at +0.5).
// Pure computation, single-threaded; no failure cases besides memory.

#include <QImage>
#include <cstdint>
#include <vector>

struct Dot {
    double x = 0.0;
    double y = 0.0;
};

// Darkness of every pixel, 0 (white) ... 1 (black), of a picture that may be
// scaled down so the work stays bounded; scaleX, scaleY = picture pixels per
// map pixel.
struct DensityMap {
    int width = 0;
    int height = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::vector<float> darkness; // row-major
    double totalDarkness = 0.0;

    float at(int x, int y) const { return darkness[size_t(y) * size_t(width) + size_t(x)]; }
};

// Darkness = 1 - gray / 255 after compositing the pixel onto white. Pictures of
// more than maxPixels pixels are scaled down (smoothly) to fit.
DensityMap DensityFromImage(const QImage &image, int64_t maxPixels = 4000000);

// count dots drawn from the darkness with a fixed pseudo-random sequence; no
// dots when the map has no darkness at all.
std::vector<Dot> PlaceInitialDots(const DensityMap &density, int count, uint64_t seed);

// Moves every dot to the darkness-weighted centroid of its Voronoi cell,
// iterations times. Dots whose cell holds no darkness stay where they are.
void RelaxDots(const DensityMap &density, std::vector<Dot> &dots, int iterations);

// The whole stippling in picture coordinates.
std::vector<Dot> StippleImage(const QImage &image, int count, int iterations = 12);
