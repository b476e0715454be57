#pragma once
// The raster scans: which rows and columns are visited, in which direction, and
// which group of lines each visited pixel calls for. The scans only decide; a
// RasterGroupSink turns the decisions into G-code. The scans are templates on
// the sink so that the writer's calls inline into the pixel loops. Images are read row by row
// through their scan-line memory, each visited row once.
// Any thread; the image must not change during a scan.

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

enum class RasterGroup {
    SwitchOn,      // black/white: laser on and start burning at this pixel
    SwitchOff,     // burn up to this pixel, laser off, travel on
    Edge,          // black/white: a run ends at the row's last pixel
    GraySwitchOn,  // gray: laser on at this pixel's power
    PowerChange,   // gray: burn up to this pixel, go on at its power
    GrayEdge,      // gray: a run ends at the row's end
    LeadIn,        // overscan: the laser-off approach to a stretch that starts at the group's edge
    LeadOut,       // overscan: the laser-off run-out of a stretch that ended at the group's edge
};

// A group is decided at one pixel, `column` (-1 for LeadIn and LeadOut), and
// its moves go to one pixel edge, `edge`: edge e is the left side of column e,
// edge `width` the right side of the last column. A burn that starts at a
// pixel starts at its leading edge in the scan direction (its left side in a
// left-to-right row, its right side in a right-to-left one), a burn ends at the
// leading edge of the first pixel after it, and a run that reaches the row's
// end ends at the trailing edge of the row's last pixel: a run of pixels a...b
// burns exactly from edge a to edge b + 1, whichever way the row runs.
class RasterGroupSink {
public:
    virtual ~RasterGroupSink() = default;
    virtual void BeginRow(int row, bool leftToRight) = 0;
    // `gray` is the pixel's gray value in the gray scan, 0 in the black/white one.
    virtual void Group(RasterGroup group, int column, int gray, int edge) = 0;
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

// How a scan runs over the picture.
struct ScanRule {
    int step = 1;                 // every step-th row (and, in the gray scan, column) is visited
    bool unidirectional = false;  // every row left to right
    // Overscan, in pixel edges: each stretch of a row is entered and left over
    // this distance with the laser off (LeadIn, LeadOut). Two runs closer than
    // twice the overscan are one stretch. 0: no overscan.
    double leadEdges = 0;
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
// The same for gray bytes: 1 where the gray is below 128.
void DarkMaskGray(const uchar *grays, int width, uchar *mask);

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

// The row directions and the overscan stretches of a scan. Rows alternate
// direction on the rows that burn something: a row without a burn leaves the
// next row's direction as it was.
template <class Sink>
class ScanRows {
public:
    ScanRows(const ScanRule &rule, Sink &sink) : rule(rule), sink(sink) {}

    bool Begin(int row)
    {
        leftToRight = rule.unidirectional || nextLeftToRight;
        burnt = false;
        open = false;
        sink.BeginRow(row, leftToRight);
        return leftToRight;
    }
    // A run starts at `edge`: with overscan, the stretch before it ends and a
    // new one starts unless the run is close enough to join it.
    void RunStarts(int edge)
    {
        burnt = true;
        if (rule.leadEdges <= 0)
            return;
        if (open && std::abs(edge - stretchEnd) <= 2 * rule.leadEdges)
            return;
        if (open)
            sink.Group(RasterGroup::LeadOut, -1, 0, stretchEnd);
        sink.Group(RasterGroup::LeadIn, -1, 0, edge);
        open = true;
    }
    void RunEnds(int edge) { stretchEnd = edge; }
    void End()
    {
        if (open)
            sink.Group(RasterGroup::LeadOut, -1, 0, stretchEnd);
        if (burnt)
            nextLeftToRight = !leftToRight;
        sink.EndRow();
    }

private:
    const ScanRule &rule;
    Sink &sink;
    bool nextLeftToRight = true;
    bool leftToRight = true;
    bool burnt = false;
    bool open = false;  // a stretch is open, last burnt up to stretchEnd
    int stretchEnd = 0;
};

// Black/white scan of a Format_RGB32 image (dark: 11R + 16G + 5B < 4096) or a
// Format_Grayscale8 one (dark: gray below 128): every column of every step-th
// row. A run of dark pixels opens with a switch-on group at its first pixel and
// closes with a switch-off group at the first light pixel after it, or with an
// edge group at the row's last pixel, so the laser is off during the travel to
// the next row.
// Sink: RasterGroupSink or any class with the same functions.
template <class Sink>
void ScanBlackWhite(const QImage &picture, const ScanRule &rule, Sink &sink)
{
    using namespace RasterScanRows;
    const int width = picture.width();
    const int height = picture.height();
    const bool gray = picture.format() == QImage::Format_Grayscale8;
    std::vector<uchar> buffer(static_cast<size_t>(width));
    const uchar *mask = buffer.data();
    ScanRows<Sink> rows(rule, sink);
    for (qint64 row = 0; row < height; row += rule.step) {
        const bool leftToRight = rows.Begin(int(row));
        if (gray)
            DarkMaskGray(picture.constScanLine(int(row)), width, buffer.data());
        else
            DarkMask(reinterpret_cast<const QRgb *>(picture.constScanLine(int(row))), width, buffer.data());
        if (row + rule.step < height)
            sink.Upcoming(picture.constScanLine(int(row + rule.step)), picture.bytesPerLine());
        if (leftToRight) {
            int i = 0;
            while ((i = Find(mask, i, width, 1)) < width) {
                rows.RunStarts(i);
                sink.Group(RasterGroup::SwitchOn, i, 0, i);
                const int end = Find(mask, i + 1, width, 0);
                if (end == width) {
                    sink.Group(RasterGroup::Edge, width - 1, 0, width);
                    rows.RunEnds(width);
                    break;
                }
                sink.Group(RasterGroup::SwitchOff, end, 0, end);
                rows.RunEnds(end);
                i = end + 1;
            }
        } else {
            int i = width;  // columns [0, i) are still to scan, from the right
            while ((i = FindLast(mask, i, 1)) >= 0) {
                rows.RunStarts(i + 1);
                sink.Group(RasterGroup::SwitchOn, i, 0, i + 1);
                const int end = FindLast(mask, i, 0);
                if (end < 0) {
                    sink.Group(RasterGroup::Edge, 0, 0, 0);
                    rows.RunEnds(0);
                    break;
                }
                sink.Group(RasterGroup::SwitchOff, end, 0, end + 1);
                rows.RunEnds(end + 1);
                i = end;
            }
        }
        rows.End();
    }
}

// Gray scan of a GrayScanSource image: every step-th column of every step-th
// row. A visited pixel stands for the step pixels from it in the scan
// direction (fewer at the row's end). White (255) pixels are not burnt; a run
// is burnt at the power of its first pixel. Equal gray continues a run only
// while the laser is on: after a white pixel switched it off, the same gray
// starts a new run. A run open at the row's end closes with a gray edge group
// at the far side of the last visited pixel.
template <class Sink>
void ScanGray(const QImage &source, const ScanRule &rule, Sink &sink)
{
    const int width = source.width();
    const int height = source.height();
    const int step = rule.step;
    std::vector<uchar> buffer;
    ScanRows<Sink> rows(rule, sink);
    for (qint64 row = 0; row < height; row += step) {
        const bool leftToRight = rows.Begin(int(row));
        const uchar *grays = RasterScanRows::GrayRow(source, int(row), buffer);
        if (row + step < height)
            sink.Upcoming(source.constScanLine(int(row + step)), source.bytesPerLine());
        bool laserOn = false;
        int runGray = -1;
        auto visit = [&](int column, int edge) {
            const int gray = grays[column];
            if (gray == 255) {
                if (laserOn) {
                    sink.Group(RasterGroup::SwitchOff, column, gray, edge);
                    rows.RunEnds(edge);
                }
                laserOn = false;
            } else if (laserOn && gray == runGray) {
                sink.ContinueRun(column);
            } else {
                if (!laserOn)
                    rows.RunStarts(edge);
                sink.Group(laserOn ? RasterGroup::PowerChange : RasterGroup::GraySwitchOn, column, gray, edge);
                laserOn = true;
                runGray = gray;
            }
        };
        qint64 last = -1;
        if (leftToRight) {
            for (qint64 c = 0; c < width; c += step)
                visit(int(last = c), int(c));
        } else {
            for (qint64 c = width - 1; c >= 0; c -= step)
                visit(int(last = c), int(c + 1));
        }
        if (laserOn) {
            const qint64 far = leftToRight ? std::min<qint64>(last + step, width) : std::max<qint64>(last - step + 1, 0);
            sink.Group(RasterGroup::GrayEdge, int(last), runGray, int(far));
            rows.RunEnds(int(far));
        }
        rows.End();
    }
}

} // namespace Raster
