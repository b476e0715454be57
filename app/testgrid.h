#pragma once
// The material test grid: an N x M grid of square cells, the columns at N
// powers and the rows at M feeds, each cell burnt at its own power and feed,
// with the powers written above the columns and the feeds left of the rows
// as vector text. A user's first job on a new material: the cell that burns
// as wanted gives the material's setting.
//
// Every cell is a layer of its own (app/layeredconversion.h), burnt row by
// row, then the labels. A cell is filled by hatching (lines 0.1 mm apart),
// engraved as a black/white picture (0.1 mm pixels), or outlined. The labels
// are outlines of the glyphs, burnt halfway between the grid's lowest and
// highest power and feed.
//
// Units: powers in percent of full power (the power slider's scale, 0 to
// 100), feeds in mm/min, sizes in mm on the work area (top-left origin, y
// downwards). GUI thread (the labels' glyphs come from the font system).
// Failure: a grid that does not fit the 170 x 200 mm work area, or values
// out of their ranges, are refused with a message (Problem).

#include "app/jobexport.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace TestGrid {

// `count` values from `from` to `to`, evenly spaced (one: `from`).
struct Range {
    double from = 0;
    double to = 0;
    int count = 1;

    double At(int i) const { return count <= 1 ? from : from + (to - from) * i / (count - 1); }
};

enum class Cell { Fill, BlackWhite, Outline };

struct Settings {
    Range powers{20, 100, 5};   // percent
    Range feeds{600, 3000, 5};  // mm/min
    double cellMm = 10;
    Cell cell = Cell::Fill;
    QPointF position{5, 5};     // the grid's top-left corner, labels included
};

constexpr int kMostCells = 20;                   // along either side
constexpr double kSmallestCell = 2, kLargestCell = 50;  // mm
constexpr double kFastestFeed = 100000;          // mm/min

// Parses "FROM:TO:N"; false when it is not that form.
bool ParseRange(const QString &text, Range &range);
// Parses "fill", "bw" or "outline".
bool ParseCell(const QString &text, Cell &cell);

// The grid's rectangle with its labels.
QRectF Extent(const Settings &settings);

// Why the grid cannot be made (English), or empty.
QString Problem(const Settings &settings);

// The laser value (0 to 255, M106's S) of a power in percent.
int LaserValue(double percent);

// The texts of the labels: "20%" of a power, "1200" of a feed.
QString PowerLabel(double percent);
QString FeedLabel(double feed);

// The layers of the grid, for the machine and dialect of `machine` (its
// artwork is not used): the cells row by row, then the labels.
std::vector<JobExport::Job> Jobs(const Settings &settings, const JobExport::Job &machine);

}  // namespace TestGrid
