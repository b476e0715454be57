// Edge tangent flow of the sketch effect: Sobel gradients turned into tangents,
// normalised, then aligned with their neighbours.
#include "imageprep/sketch.h"

#include <cmath>

namespace {

void CopyCell(TangentFlowField &flow, int toI, int toJ, int fromI, int fromJ)
{
    flow.at(toI, toJ) = flow.at(fromI, fromJ);
}

void MeanCell(TangentFlowField &flow, int i, int j, const FlowCell &a, const FlowCell &b)
{
    FlowCell &c = flow.at(i, j);
    c.tx = (a.tx + b.tx) / 2.0;
    c.ty = (a.ty + b.ty) / 2.0;
    c.mag = (a.mag + b.mag) / 2.0;
}

void FillBorder(TangentFlowField &f)
{
    const int r = f.rows;
    const int c = f.cols;
    for (int i = 1; i <= r - 2; ++i) {
        CopyCell(f, i, 0, i, 1);
        CopyCell(f, i, c - 1, i, c - 2);
    }
    for (int j = 1; j <= c - 2; ++j) {
        CopyCell(f, 0, j, 1, j);
        CopyCell(f, r - 1, j, r - 2, j);
    }
    MeanCell(f, 0, 0, f.at(0, 1), f.at(1, 0));
    MeanCell(f, 0, c - 1, f.at(0, c - 2), f.at(1, c - 1));
    MeanCell(f, r - 1, 0, f.at(r - 2, 0), f.at(r - 1, 1));
    MeanCell(f, r - 1, c - 1, f.at(r - 1, c - 2), f.at(r - 2, c - 1));
}

// Unit tangents, magnitudes relative to the largest one. Without any gradient
// the magnitudes stay 0 rather than becoming 0 / 0.
void NormalizeTangentFlow(TangentFlowField &f)
{
    for (FlowCell &cell : f.cells) {
        const double length = std::sqrt(cell.tx * cell.tx + cell.ty * cell.ty);
        if (length != 0.0) {
            cell.tx /= length;
            cell.ty /= length;
        }
        if (f.largestMagnitude > 0.0)
            cell.mag /= f.largestMagnitude;
    }
}

// One pass of the smoothing: every cell from its neighbours (i + s di, j + s dj).
void SmoothPass(TangentFlowField &flow, TangentFlowField &next, int halfWidth, int di, int dj)
{
    const int rows = flow.rows;
    const int cols = flow.cols;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const FlowCell &self = flow.at(i, j);
            double sx = 0.0, sy = 0.0;
            for (int s = -halfWidth; s <= halfWidth; ++s) {
                const int ni = qBound(0, i + s * di, rows - 1);
                const int nj = qBound(0, j + s * dj, cols - 1);
                const FlowCell &n = flow.at(ni, nj);
                const double sign = self.tx * n.tx + self.ty * n.ty < 0.0 ? -1.0 : 1.0;
                const double weight = n.mag - self.mag + 1.0;
                sx += weight * sign * n.tx;
                sy += weight * sign * n.ty;
            }
            FlowCell &out = next.at(i, j);
            out = self;
            const double length = std::sqrt(sx * sx + sy * sy);
            if (length != 0.0) {
                out.tx = sx / length;
                out.ty = sy / length;
            }
        }
    }
    flow.cells.swap(next.cells); // every cell of next was written above
}

} // namespace

TangentFlowField BuildTangentFlow(const GrayMatrix &g)
{
    TangentFlowField f;
    f.rows = g.rows;
    f.cols = g.cols;
    f.cells.assign(size_t(g.rows) * size_t(g.cols), FlowCell());
    f.largestMagnitude = -1.0;
    if (g.rows < 3 || g.cols < 3)
        return f; // no inner cells: no flow anywhere

    for (int i = 1; i <= g.rows - 2; ++i) {
        for (int j = 1; j <= g.cols - 2; ++j) {
            const double gx = (g.at(i + 1, j - 1) + 2 * g.at(i + 1, j) + g.at(i + 1, j + 1) -
                               g.at(i - 1, j - 1) - 2 * g.at(i - 1, j) - g.at(i - 1, j + 1)) /
                              1020.0;
            const double gy = (g.at(i - 1, j + 1) + 2 * g.at(i, j + 1) + g.at(i + 1, j + 1) -
                               g.at(i - 1, j - 1) - 2 * g.at(i, j - 1) - g.at(i + 1, j - 1)) /
                              1020.0;
            FlowCell &cell = f.at(i, j);
            cell.tx = -gy;
            cell.ty = gx;
            cell.mag = std::sqrt(cell.tx * cell.tx + cell.ty * cell.ty);
            if (cell.mag > f.largestMagnitude)
                f.largestMagnitude = cell.mag;
        }
    }
    FillBorder(f);
    NormalizeTangentFlow(f);
    return f;
}

void SmoothTangentFlow(TangentFlowField &flow, int halfWidth, int iterations)
{
    TangentFlowField next = flow;
    for (int it = 0; it < iterations; ++it) {
        SmoothPass(flow, next, halfWidth, 1, 0); // along the row index
        SmoothPass(flow, next, halfWidth, 0, 1); // along the column index
    }
}
