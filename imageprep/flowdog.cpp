// Line extraction of the sketch effect: a difference of Gaussians across the
// flow, smoothed along it, and the final light-tone cut.
#include "imageprep/sketch.h"

#include <cmath>

namespace {

struct RealMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<double> values;

    double &at(int i, int j) { return values[size_t(i) * size_t(cols) + size_t(j)]; }
    double at(int i, int j) const { return values[size_t(i) * size_t(cols) + size_t(j)]; }
};

bool Outside(double x, double y, int rows, int cols)
{
    return x < 0.0 || x > rows - 1 || y < 0.0 || y > cols - 1;
}

// Nearest whole cell index (add 0.5 and truncate), kept inside 0 ... last.
int RoundIndex(double v, int last)
{
    return qBound(0, int(v + 0.5), last);
}

// Difference of two Gaussians sampled across the flow (along the gradient).
RealMatrix CrossFlowDoG(const GrayMatrix &g, const TangentFlowField &flow,
                        const std::vector<double> &k1, const std::vector<double> &k2, double tau)
{
    const int h1 = int(k1.size()) - 1;
    const int h2 = int(k2.size()) - 1;
    RealMatrix d{g.rows, g.cols, std::vector<double>(g.values.size())};
    for (int i = 0; i < g.rows; ++i) {
        for (int j = 0; j < g.cols; ++j) {
            const FlowCell &t = flow.at(i, j);
            const double vx = -t.ty;
            const double vy = t.tx;
            if (vx == 0.0 && vy == 0.0) {
                d.at(i, j) = 255.0 - tau * 255.0;
                continue;
            }
            double sum1 = 0.0, weight1 = 0.0, sum2 = 0.0, weight2 = 0.0;
            for (int s = -h2; s <= h2; ++s) {
                const double x = i + s * vx;
                const double y = j + s * vy;
                if (Outside(x, y, g.rows, g.cols))
                    continue;
                const double v = g.at(RoundIndex(x, g.rows - 1), RoundIndex(y, g.cols - 1));
                const int dist = std::abs(s);
                const double w1 = dist <= h1 ? k1[size_t(dist)] : 0.0;
                const double w2 = k2[size_t(dist)];
                sum1 += v * w1;
                weight1 += w1;
                sum2 += v * w2;
                weight2 += w2;
            }
            d.at(i, j) = sum1 / weight1 - tau * (sum2 / weight2); // s = 0 is always sampled
        }
    }
    return d;
}

// Adds the kernel-weighted values of d met while following the flow from (i, j)
// in direction (+1 forward, -1 backward), up to size(k3) - 1 steps.
void WalkAlongFlow(const RealMatrix &d, const TangentFlowField &flow, const std::vector<double> &k3,
                   int i, int j, double direction, double &sum, double &weightSum)
{
    const int steps = int(k3.size()) - 1;
    double x = i;
    double y = j;
    for (int k = 0; k < steps; ++k) {
        const int ri = RoundIndex(x, d.rows - 1);
        const int rj = RoundIndex(y, d.cols - 1);
        const FlowCell &t = flow.at(ri, rj);
        if ((t.tx == 0.0 && t.ty == 0.0) || Outside(x, y, d.rows, d.cols))
            return;
        sum += k3[size_t(k)] * d.at(ri, rj);
        weightSum += k3[size_t(k)];
        x += direction * t.tx;
        y += direction * t.ty;
        if (Outside(x, y, d.rows, d.cols))
            return;
    }
}

// Smooths d along the flow and writes the soft-thresholded lines into g.
void AlongFlowSmooth(const RealMatrix &d, const TangentFlowField &flow,
                     const std::vector<double> &k3, GrayMatrix &g)
{
    for (int i = 0; i < d.rows; ++i) {
        for (int j = 0; j < d.cols; ++j) {
            double sum = k3[0] * d.at(i, j);
            double weightSum = k3[0];
            WalkAlongFlow(d, flow, k3, i, j, 1.0, sum, weightSum);
            WalkAlongFlow(d, flow, k3, i, j, -1.0, sum, weightSum);
            const double h = sum / weightSum;
            const double t = h > 0.0 ? 1.0 : 1.0 + std::tanh(h);
            g.at(i, j) = int(t * 255.0 + 0.5);
        }
    }
}

} // namespace

std::vector<double> GaussianKernel(double sigma)
{
    std::vector<double> kernel;
    const double norm = std::sqrt(6.2831852 * sigma * sigma);
    for (int k = 0;; ++k) {
        const double g = std::exp(-double(k * k) / (2.0 * sigma * sigma)) / norm;
        kernel.push_back(g);
        if (k >= 1 && g < 0.001)
            return kernel;
    }
}

void FlowDoGLines(GrayMatrix &gray, const TangentFlowField &flow, double sigmaC, double sigmaM,
                  double tau)
{
    const std::vector<double> k1 = GaussianKernel(sigmaC);
    const std::vector<double> k2 = GaussianKernel(1.6 * sigmaC);
    const std::vector<double> k3 = GaussianKernel(sigmaM);
    const RealMatrix d = CrossFlowDoG(gray, flow, k1, k2, tau);
    AlongFlowSmooth(d, flow, k3, gray);
}

void ThresholdLightTones(GrayMatrix &gray, double limit)
{
    for (int &v : gray.values) {
        if (v / 255.0 >= limit)
            v = 255;
    }
}

GrayMatrix GrayLevels(const QImage &image)
{
    const bool is32Bit =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage in = is32Bit ? image : image.convertToFormat(QImage::Format_ARGB32);
    GrayMatrix g;
    g.rows = in.height();
    g.cols = in.width();
    g.values.resize(size_t(g.rows) * size_t(g.cols));
    for (int i = 0; i < g.rows; ++i) {
        const QRgb *row = reinterpret_cast<const QRgb *>(in.constScanLine(i));
        for (int j = 0; j < g.cols; ++j)
            g.at(i, j) = qGray(row[j]);
    }
    return g;
}

QImage SketchImage(const QImage &source)
{
    if (source.isNull())
        return QImage();
    GrayMatrix gray = GrayLevels(source);
    TangentFlowField flow = BuildTangentFlow(gray);
    SmoothTangentFlow(flow, 4, 2);
    FlowDoGLines(gray, flow, 1.0, 3.0, 0.99);
    ThresholdLightTones(gray, 0.7);

    QImage out(source.size(), QImage::Format_ARGB32);
    for (int i = 0; i < gray.rows; ++i) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(i));
        for (int j = 0; j < gray.cols; ++j) {
            const int v = gray.at(i, j);
            row[j] = qRgb(v, v, v);
        }
    }
    return out;
}
