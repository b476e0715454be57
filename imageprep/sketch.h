#pragma once
// The sketch effect: a pencil-like line drawing made by a flow-based
// difference of Gaussians over an edge tangent flow ("coherent line drawing").
// Stages, each usable on its own:
//   gray matrix -> BuildTangentFlow -> SmoothTangentFlow -> FlowDoGLines
//   -> ThresholdLightTones -> picture.
// Matrices are row-major, row index = picture row (y), column index = picture
// column (x). Pure functions, any thread. A flat picture (no gray change) has
// no flow and comes out white.

#include <QImage>
#include <vector>

struct GrayMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<int> values; // rows x cols gray levels 0 ... 255

    int &at(int i, int j) { return values[size_t(i) * size_t(cols) + size_t(j)]; }
    int at(int i, int j) const { return values[size_t(i) * size_t(cols) + size_t(j)]; }
};

struct FlowCell {
    double tx = 0.0, ty = 0.0; // unit tangent, or zero
    double mag = 0.0;          // gradient magnitude, 0 ... 1 once normalised
};

struct TangentFlowField {
    int rows = 0;
    int cols = 0;
    std::vector<FlowCell> cells;
    double largestMagnitude = -1.0;

    FlowCell &at(int i, int j) { return cells[size_t(i) * size_t(cols) + size_t(j)]; }
    const FlowCell &at(int i, int j) const { return cells[size_t(i) * size_t(cols) + size_t(j)]; }
};

// g[k] = exp(-k^2 / (2 sigma^2)) / sqrt(2 pi sigma^2) for k = 0 ... n-1, where
// n-1 is the first k >= 1 with g[k] < 0.001.
std::vector<double> GaussianKernel(double sigma);

// Gray levels (qGray) of every pixel of the picture read as 32-bit pixels.
GrayMatrix GrayLevels(const QImage &image);

// Sobel tangents (perpendicular to the gradient) with normalised magnitudes;
// the border copies its inner neighbours. All zero for a flat matrix or one
// smaller than 3 x 3.
TangentFlowField BuildTangentFlow(const GrayMatrix &gray);

// Aligns each tangent with its neighbours along rows, then columns, halfWidth
// cells to each side, iterations times; stronger neighbours weigh more.
void SmoothTangentFlow(TangentFlowField &flow, int halfWidth, int iterations);

// Difference of Gaussians across the flow, smoothed along it; writes the line
// drawing (0 ... 255, lines dark) back into gray.
void FlowDoGLines(GrayMatrix &gray, const TangentFlowField &flow, double sigmaC, double sigmaM,
                  double tau);

// Values at or above limit x 255 become 255; darker ones stay.
void ThresholdLightTones(GrayMatrix &gray, double limit);

// The whole effect: a 32-bit copy of the picture in opaque grays of the
// drawing. A null picture gives a null result.
QImage SketchImage(const QImage &source);
