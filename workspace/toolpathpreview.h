#pragma once
// Toolpath preview: what a G-code file will do, drawn from the file itself
// onto a picture of the 170 x 200 mm work area.
//
// Picture: ceil(170 / pixel) x ceil(200 / pixel) pixels, RGB32; its top-left
// corner is machine X 0, Y 200 and pixel (i, j) covers X [i, i + 1) * pixel,
// Y (200 - (j + 1) * pixel, 200 - j * pixel]. A move covers the pixels whose
// centres lie on it along its major axis, so a horizontal burn from X a to
// X b darkens exactly the pixels between a and b.
//  - burnt moves are gray, darker with more power (S over the full-power S of
//    the command that switched the laser on: 255 for M106, `grblMaxS` or the
//    file's own "$30=" for M3/M4); where moves overlap the darker one shows;
//  - travels are thin light blue lines (off with `travels` false);
//  - the frame preview (the low-power trace at the start of a job, up to its
//    pause or to its first travel) is dashed blue;
//  - a move that leaves the work area is red up to the border, and counted.
// A burn is a feed move (G1, or an arc's chords) with the tool on and S above
// 0; after M106 a G0 burns too, as the default firmware keeps the laser on
// while it travels (Gcode::Burns). An arc that leaves the reader's reach
// (gcode/arcs.h) is drawn as its straight move, in red, as a move outside.
// The file is read by the one G-code reader (gcode/gcodefile.h), as
// --estimate reads it: the same lines accepted and refused.
//
// Memory is the picture and two bytes per pixel, never the file; RenderPreview
// reading in parallel adds two bytes per pixel per thread (at most 64 MB for
// all of them). Units: mm.
// Threads: a ToolpathPreview belongs to one thread; RenderPreview may be
// called from any thread and starts and joins its own. Failures (a file that
// cannot be opened or read to its end, a pixel size out of range) come back
// as an error text naming why, with no picture; refused lines are skipped and
// counted, never fatal.

#include "gcode/linereader.h"
#include "gcode/workarea.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Toolpath {

using Gcode::kAreaHeightMm;
using Gcode::kAreaWidthMm;
constexpr double kSmallestPixelMm = Gcode::kAreaResolutionMm;
constexpr double kLargestPixelMm = 10.0;

struct PreviewOptions {
    double pixelMm = 0.1;
    bool travels = true;
    double grblMaxS = 1000;  // full power of M3/M4 (grbl's $30) unless the file sets $30
    double m106MaxS = 255;   // full power of M106
    // RenderPreview reads parts of a large file on up to `threads` threads
    // (0: as many as the machine has, at most 8), each part at least
    // `partBytes` long (0: 2 MiB). The picture is the same as with one thread.
    int threads = 0;
    qint64 partBytes = 0;
};

struct PreviewReport {
    Gcode::ReadCounts counts;           // lines read and refused
    std::int64_t movesOutside = 0;      // moves that leave the work area
    double burnMm = 0;                  // length of burnt moves, the frame preview not included
    double frameMm = 0;                 // length of the frame preview
    double travelMm = 0;                // length of moves that do not burn
    Gcode::Point3 end{0.0, 0.0, 0.0};   // where the last move ended
    bool laserCommandsM106 = false;     // M106/M107 seen (the default dialect)
    bool laserCommandsM3M4 = false;     // M3/M4/M5 seen (grbl)
};

// Pixel colours of the picture.
namespace PreviewColour {
constexpr QRgb kGround = 0xffffffu;
constexpr QRgb kTravel = 0xb4c8f0u;
constexpr QRgb kFrame = 0x2860dcu;
constexpr QRgb kOutside = 0xe00000u;
} // namespace PreviewColour

class ToolpathPreview {
public:
    // `options.pixelMm` must lie within [kSmallestPixelMm, kLargestPixelMm];
    // check with PixelSizeAllowed first.
    explicit ToolpathPreview(const PreviewOptions &options = PreviewOptions());

    static bool PixelSizeAllowed(double pixelMm);

    // Draws one block; blocks come in file order (from Gcode::GcodeFile::Next).
    void Add(const Gcode::Block &block);

    int Width() const { return width; }
    int Height() const { return height; }
    // The picture of everything added so far.
    QImage Picture() const;
    // Rows [firstRow, endRow) of that picture into `picture` (Width x Height,
    // RGB32): separate bands may be painted on separate threads.
    void PaintRows(QImage &picture, int firstRow, int endRow) const;
    // The report so far; the line counts are the reader's, given here.
    PreviewReport Report(const Gcode::ReadCounts &counts) const;

    // What the preview carries from one line to the next besides the reader's
    // state: whether the frame may still come, and the full-power S of grbl.
    struct Carry {
        bool inFrame = true;
        bool frameBegun = false;
        double grblMaxS = 1000;
        bool operator==(const Carry &o) const
        {
            return inFrame == o.inFrame && (!inFrame || frameBegun == o.frameBegun) && grblMaxS == o.grblMaxS;
        }
    };
    Carry Carried() const { return {inFrame, frameBegun, grblMaxS}; }
    void Resume(const Carry &carry);
    // Adds what `later` drew (a preview of a later part of the same file, of
    // the same size): the darker burn and every mark of both, both reports.
    void Merge(const ToolpathPreview &later);
    // The two halves of Merge: the report, and the rows [firstRow, endRow)
    // of the picture (bands may be merged on separate threads).
    void MergeReport(const ToolpathPreview &later);
    void MergeRows(const ToolpathPreview &later, int firstRow, int endRow);

private:
    enum Mark : std::uint8_t { kTravelMark = 1, kFrameMark = 2, kOutsideMark = 4 };
    enum class Kind { Travel, Frame, Burn };

    bool DrawMove(const Gcode::Point3 &from, const Gcode::Point3 &to, Kind kind, double power, bool outside);
    void Rasterize(double u0, double v0, double u1, double v1, Kind kind, std::uint8_t darkness, bool outside);
    void Plot(std::size_t index, Kind kind, std::uint8_t darkness, bool outside);
    void PlotRow(int row, int from, int to, Kind kind, std::uint8_t darkness, bool outside);

    PreviewOptions options;
    int width = 0, height = 0;
    std::vector<std::uint8_t> burn;   // darkness 0..255 per pixel
    std::vector<std::uint8_t> marks;  // Mark bits per pixel
    double grblMaxS;
    bool inFrame = true;      // still in the leading part that may hold the frame
    bool frameBegun = false;
    int dashPhase = 0;
    PreviewReport report;
};

struct PreviewResult {
    QString error;  // empty on success
    QImage picture;
    PreviewReport report;
};

// Reads `path` in one pass and draws it.
PreviewResult RenderPreview(const QString &path, const PreviewOptions &options = PreviewOptions());

// One line for people: "12345 lines read, 3 skipped (first: line 17, unknown
// word E), 1 move outside the work area, burn 1234.5 mm".
QString DescribeReport(const PreviewReport &report);

} // namespace Toolpath
