#include "rasterscan.h"

#include <QPainter>

#include <climits>
#include <cmath>
#include <vector>

int RowStep(double scale)
{
    const double quotient = 0.1 / scale;
    if (!std::isfinite(quotient) || quotient >= 2147483648.0 || quotient <= -2147483649.0)
        return 1;
    return std::max(int(std::trunc(quotient)), 1);
}

QImage OpaqueRgb32(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

QImage GrayScanSource(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return OpaqueRgb32(image);
}

namespace {

inline bool IsDark(QRgb pixel)
{
    return 11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel) < 4096;
}

// One pixel of the black/white table. The last pixel of a row never leaves the
// laser on: a run that starts there is closed at once with an edge group.
inline void BlackWhitePixel(bool dark, bool last, int column, bool &laserOn, RasterGroupSink &sink)
{
    if (!dark) {
        if (laserOn) {
            sink.Group(RasterGroup::SwitchOff, column, 0);
            laserOn = false;
        }
        return;
    }
    if (!laserOn) {
        sink.Group(RasterGroup::SwitchOn, column, 0);
        laserOn = true;
    }
    if (last) {
        sink.Group(RasterGroup::Edge, column, 0);
        laserOn = false;
    }
}

// The gray values of one row: the image's own bytes, or converted into `buffer`.
const uchar *GrayRow(const QImage &source, int row, std::vector<uchar> &buffer)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source.constScanLine(row);
    const QRgb *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(row));
    for (size_t c = 0; c < buffer.size(); ++c)
        buffer[c] = uchar(qGray(pixels[c]));
    return buffer.data();
}

struct GrayRun {
    bool laserOn = false;
    int gray = -1;
};

// One visited pixel of the gray table. Equal gray continues a run only while
// the laser is on: after a white pixel switched it off, the same gray starts a
// new run.
inline void GrayPixel(int gray, bool last, int column, GrayRun &run, RasterGroupSink &sink)
{
    if (gray == 255) {
        if (run.laserOn) {
            sink.Group(RasterGroup::SwitchOff, column, gray);
            run.laserOn = false;
        }
    } else if (last) {
        sink.Group(RasterGroup::GrayEdge, column, gray);
        run.laserOn = false;
    } else if (run.laserOn && gray == run.gray) {
        sink.ContinueRun(column);
    } else {
        sink.Group(run.laserOn ? RasterGroup::PowerChange : RasterGroup::GraySwitchOn, column, gray);
        run.laserOn = true;
        run.gray = gray;
    }
}

} // namespace

void ScanBlackWhite(const QImage &rgb32, int step, RasterGroupSink &sink)
{
    const int width = rgb32.width();
    const int height = rgb32.height();
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % 2 == 0;
        sink.BeginRow(int(row), leftToRight);
        const QRgb *pixels = reinterpret_cast<const QRgb *>(rgb32.constScanLine(int(row)));
        bool laserOn = false;
        if (leftToRight) {
            for (int c = 0; c < width; ++c)
                BlackWhitePixel(IsDark(pixels[c]), c == width - 1, c, laserOn, sink);
        } else {
            for (int c = width - 1; c >= 0; --c)
                BlackWhitePixel(IsDark(pixels[c]), c == 0, c, laserOn, sink);
        }
    }
}

void ScanGray(const QImage &source, int step, RasterGroupSink &sink)
{
    const int width = source.width();
    const int height = source.height();
    std::vector<uchar> buffer(source.format() == QImage::Format_Grayscale8 ? 0 : size_t(width));
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % (2 * qint64(step)) == 0;
        sink.BeginRow(int(row), leftToRight);
        const uchar *grays = GrayRow(source, int(row), buffer);
        GrayRun run;
        int lastVisited = -1;
        if (leftToRight) {
            for (qint64 c = 0; c < width; c += step) {
                GrayPixel(grays[c], c == width - 1, int(c), run, sink);
                lastVisited = int(c);
            }
        } else {
            for (qint64 c = width - 1; c >= 0; c -= step) {
                GrayPixel(grays[c], c == 0, int(c), run, sink);
                lastVisited = int(c);
            }
        }
        // The row's end was not visited: close the run where the scan stopped,
        // so the laser is off for the travel to the next row.
        if (run.laserOn)
            sink.Group(RasterGroup::GrayEdge, lastVisited, grays[lastVisited]);
    }
}
