#pragma once
// The raster scans: which rows and columns are visited, in which direction, and
// which group of lines each visited pixel calls for. The scans only decide; a
// RasterGroupSink turns the decisions into G-code. The scans are templates on
// the sink so that the writer's calls inline into the pixel loops. Images are read row by row
// through their scan-line memory, each visited row once.
// Any thread; the image must not change during a scan.

#include <QImage>

#include <cstring>
#include <vector>

enum class RasterGroup {
    SwitchOn,      // black/white: laser on and start burning at this pixel
    SwitchOff,     // burn up to this pixel, laser off, travel on
    Edge,          // black/white: a run ends at the row's last pixel
    GraySwitchOn,  // gray: laser on at this pixel's power
    PowerChange,   // gray: burn up to this pixel, go on at its power
    GrayEdge,      // gray: a run ends at the row's end
};

class RasterGroupSink {
public:
    virtual ~RasterGroupSink() = default;
    virtual void BeginRow(int row, bool leftToRight) = 0;
    // `gray` is the pixel's gray value in the gray scan, 0 in the black/white one.
    virtual void Group(RasterGroup group, int column, int gray) = 0;
    // Gray scan: a visited pixel that continues the burning run unchanged.
    virtual void ContinueRun(int column) { (void)column; }
    // After the last group of a row.
    virtual void EndRow() {}
    // The memory the scan reads after this row. A sink that works a while at
    // the end of a row may have it brought into the cache meanwhile.
    virtual void Upcoming(const uchar *data, qsizetype bytes)
    {
        (void)data;
        (void)bytes;
    }
};

namespace Raster {

// Rows (and in the gray scan also columns) lie at least 0.1 mm apart:
// max(trunc(0.1 / scale), 1); a quotient that is not a finite 32-bit number is 1.
int RowStep(double scale);

// The picture as opaque 32-bit RGB for the black/white scan. Transparent parts
// count as white paper: an image with alpha is drawn over white first.
// Shares the data of an image that already is Format_RGB32.
QImage OpaqueRgb32(const QImage &image);

// The picture for the gray scan: an 8-bit grayscale image as it is, anything
// else as OpaqueRgb32 (the scan takes (11R + 16G + 5B) / 32 of each pixel).
QImage GrayScanSource(const QImage &image);

} // namespace Raster

namespace RasterScanRows {

// One byte per pixel of a row, in column order: 1 where the pixel is dark
// (11R + 16G + 5B < 4096), else 0.
void DarkMask(const QRgb *pixels, int width, uchar *mask);

// Position of the first byte equal to `value` (0 or 1) in mask[from, size), or
// size. Runs are short in photographs, so eight mask bytes are tested at once.
inline int Find(const uchar *mask, int from, int size, uchar value)
{
    int i = from;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 flip = value ? 0 : Q_UINT64_C(0x0101010101010101);
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, mask + i, 8);
        word ^= flip;
        if (word != 0)
            return i + __builtin_ctzll(word) / 8;
    }
#endif
    for (; i < size; ++i)
        if (mask[i] == value)
            return i;
    return size;
}

// Position of the last byte equal to `value` (0 or 1) in mask[0, end), or -1.
inline int FindLast(const uchar *mask, int end, uchar value)
{
    int i = end;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 flip = value ? 0 : Q_UINT64_C(0x0101010101010101);
    for (; i >= 8; i -= 8) {
        quint64 word;
        std::memcpy(&word, mask + i - 8, 8);
        word ^= flip;
        if (word != 0)
            return i - 1 - __builtin_clzll(word) / 8;
    }
#endif
    for (; i > 0; --i)
        if (mask[i - 1] == value)
            return i - 1;
    return -1;
}

// The gray values of one row: the image's own bytes, or converted into `buffer`.
const uchar *GrayRow(const QImage &source, int row, std::vector<uchar> &buffer);

} // namespace RasterScanRows

namespace Raster {

// Black/white scan of a Format_RGB32 image: every column of every step-th row;
// even rows left to right, odd rows right to left. A pixel is dark when
// 11R + 16G + 5B < 4096. A run of dark pixels opens with a switch-on group at
// its first pixel and closes with a switch-off group at the first light pixel
// after it, or with an edge group at the row's last pixel. A run that starts
// on the last pixel is closed there at once, so the laser is off during the
// travel to the next row.
// Sink: RasterGroupSink or any class with the same three functions.
template <class Sink>
void ScanBlackWhite(const QImage &rgb32, int step, Sink &sink)
{
    using namespace RasterScanRows;
    const int width = rgb32.width();
    const int height = rgb32.height();
    std::vector<uchar> buffer(static_cast<size_t>(width));
    const uchar *mask = buffer.data();
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % 2 == 0;
        sink.BeginRow(int(row), leftToRight);
        DarkMask(reinterpret_cast<const QRgb *>(rgb32.constScanLine(int(row))), width, buffer.data());
        if (row + step < height)
            sink.Upcoming(rgb32.constScanLine(int(row + step)), rgb32.bytesPerLine());
        if (leftToRight) {
            int i = 0;
            while ((i = Find(mask, i, width, 1)) < width) {
                sink.Group(RasterGroup::SwitchOn, i, 0);
                const int end = Find(mask, i + 1, width, 0);
                if (end == width) {
                    sink.Group(RasterGroup::Edge, width - 1, 0);
                    break;
                }
                sink.Group(RasterGroup::SwitchOff, end, 0);
                i = end + 1;
            }
        } else {
            int i = width;  // columns [0, i) are still to scan, from the right
            while ((i = FindLast(mask, i, 1)) >= 0) {
                sink.Group(RasterGroup::SwitchOn, i, 0);
                const int end = FindLast(mask, i, 0);
                if (end < 0) {
                    sink.Group(RasterGroup::Edge, 0, 0);
                    break;
                }
                sink.Group(RasterGroup::SwitchOff, end, 0);
                i = end;
            }
        }
        sink.EndRow();
    }
}

// Gray scan of a GrayScanSource image: every step-th column of every step-th
// row, visited rows alternating left to right and right to left. White (255)
// pixels are not burnt, nor is the row's last pixel; a run is burnt at the power
// of its first pixel. Equal gray continues a run only while the laser is on:
// after a white pixel switched it off, the same gray starts a new run. No run
// is left open at the end of a row.
template <class Sink>
void ScanGray(const QImage &source, int step, Sink &sink)
{
    const int width = source.width();
    const int height = source.height();
    std::vector<uchar> buffer;
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = row % (2 * qint64(step)) == 0;
        sink.BeginRow(int(row), leftToRight);
        const uchar *grays = RasterScanRows::GrayRow(source, int(row), buffer);
        if (row + step < height)
            sink.Upcoming(source.constScanLine(int(row + step)), source.bytesPerLine());
        bool laserOn = false;
        int runGray = -1;
        int lastVisited = -1;
        auto visit = [&](int column, bool last) {
            const int gray = grays[column];
            if (gray == 255) {
                if (laserOn)
                    sink.Group(RasterGroup::SwitchOff, column, gray);
                laserOn = false;
            } else if (last) {
                sink.Group(RasterGroup::GrayEdge, column, gray);
                laserOn = false;
            } else if (laserOn && gray == runGray) {
                sink.ContinueRun(column);
            } else {
                sink.Group(laserOn ? RasterGroup::PowerChange : RasterGroup::GraySwitchOn, column, gray);
                laserOn = true;
                runGray = gray;
            }
            lastVisited = column;
        };
        if (leftToRight) {
            for (qint64 c = 0; c < width; c += step)
                visit(int(c), c == width - 1);
        } else {
            for (qint64 c = width - 1; c >= 0; c -= step)
                visit(int(c), c == 0);
        }
        // The row's end was not visited: close the run where the scan stopped.
        if (laserOn)
            sink.Group(RasterGroup::GrayEdge, lastVisited, grays[lastVisited]);
        sink.EndRow();
    }
}

} // namespace Raster
