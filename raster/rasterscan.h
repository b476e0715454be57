#pragma once
// The raster scans: which rows and columns are visited, in which direction, and
// which group of lines each visited pixel calls for. The scans only decide; a
// RasterGroupSink turns the decisions into G-code. Images are read row by row
// through their scan-line memory, each visited row once.
// Any thread; the image must not change during a scan.

#include <QImage>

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
};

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

// Black/white scan of a Format_RGB32 image: every column of every step-th row;
// even rows left to right, odd rows right to left. A pixel is dark when
// 11R + 16G + 5B < 4096. No run is left open at the end of a row.
void ScanBlackWhite(const QImage &rgb32, int step, RasterGroupSink &sink);

// Gray scan of a GrayScanSource image: every step-th column of every step-th
// row, visited rows alternating left to right and right to left. White (255)
// pixels are not burnt, nor is the row's last pixel; a run is burnt at the power
// of its first pixel. No run is left open at the end of a row.
void ScanGray(const QImage &source, int step, RasterGroupSink &sink);
