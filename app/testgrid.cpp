/*
 * Turns the settings of a test grid into laser jobs: one per cell, with power varying by column
 * and feed by row, and a last one that burns the labels. ParseRange and ParseCell read the
 * settings from text, and Problem checks them; it should return an empty string before Jobs is
 * called. CellCorner fixes the layout for both Extent and Jobs, so the size that is checked is the
 * size that is burnt. DrawingMaker collects the hatches, outlines and glyphs as cubic paths in mm.
 */
#include "app/testgrid.h"

#include "vector/svgreader.h"

#include <QFont>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace TestGrid {

namespace {

constexpr double kPixel = 0.1;        // mm: the hatch's line spacing, the picture's pixel
// The message in Problem spells out these two numbers, so change them together.
constexpr double kAreaWidth = 170, kAreaHeight = 200;

// A fifth of the cell, but at least 1 mm: 10 mm cells stand 2 mm apart, 4 mm cells 1 mm instead of
// 0.8.
double Gap(const Settings &s) { return std::max(1.0, s.cellMm * 0.2); }
// A 10 mm cell gets text 3 mm tall; a 5 mm cell would get 1.5 and is raised to 2, a 20 mm cell
// would get 6 and is held at 4.
double TextHeight(const Settings &s) { return std::clamp(s.cellMm * 0.3, 2.0, 4.0); }

// The glyphs of a text at the size whose digits are `height` mm tall, with
// its bounding box at the origin.
QPainterPath TextPath(const QString &text, double height)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(100);
    // All ten digits are measured, not the text itself, so every label has the same scale and top
    // edge whichever characters it holds.
    QPainterPath digits;
    digits.addText(0, 0, font, QStringLiteral("0123456789"));
    QPainterPath path;
    path.addText(0, 0, font, text);
    const double scale = height / digits.boundingRect().height();
    QTransform transform;
    transform.scale(scale, scale);
    // QTransform applies the call made last first: the glyphs move to the origin in font units and
    // are then scaled to mm.
    transform.translate(-path.boundingRect().left(), -digits.boundingRect().top());
    return transform.map(path);
}

double TextWidth(const QString &text, double height)
{
    return TextPath(text, height).boundingRect().width();
}

double LabelColumnWidth(const Settings &s)
{
    double widest = 0;
    for (int i = 0; i < s.feeds.count; ++i)
        widest = std::max(widest, TextWidth(FeedLabel(s.feeds.At(i)), TextHeight(s)));
    // Depends on the widest feed label, so a feed with more digits pushes all columns to the
    // right.
    return widest + Gap(s);
}

QPointF CellCorner(const Settings &s, int column, int row)
{
    // With 10 mm cells the step is 12 mm, and row 2 begins 3 + 2 + 2 * 12 = 29 mm below the grid's
    // position.
    const double step = s.cellMm + Gap(s);
    return s.position + QPointF(LabelColumnWidth(s) + column * step, TextHeight(s) + Gap(s) + row * step);
}

// A drawing in mm with its page; paths are added as cubic segments.
class DrawingMaker {
public:
    explicit DrawingMaker(const QRectF &page) : drawing(std::make_shared<SvgDrawing>())
    {
        drawing->hasPage = true;
        drawing->page = {page.left(), page.top(), page.width(), page.height()};
    }
    void Start(const QPointF &p)
    {
        // A path still open is ended unclosed, so the hatch can start line after line without
        // ending each one.
        End(false);
        // Counted in points, while the array holds two floats for each.
        first = int(drawing->points.size() / 2);
        at = start = p;
        Add(p);
    }
    // Control points at the thirds make the cubic a straight line: from 0 to 9 they lie at 3 and
    // 6.
    void Line(const QPointF &to) { Cubic(at + (to - at) / 3, at + (to - at) * 2 / 3, to); }
    void Cubic(const QPointF &c1, const QPointF &c2, const QPointF &to)
    {
        Add(c1);
        Add(c2);
        Add(to);
        at = to;
    }
    // Closes the path back to its start.
    void Close()
    {
        // Adds the closing segment only if the path doesn't already end at its start. Without an
        // open path it would add points that belong to none.
        if (first >= 0 && at != start)
            Line(start);
        End(true);
    }
    // Ends the path as it is.
    void End(bool closed)
    {
        if (first < 0)
            return;
        const int count = int(drawing->points.size() / 2) - first;
        // A start point and one cubic make 4 points. A shorter path has no segment, and its points
        // are removed again so that none are left without a path.
        if (count >= 4)
            drawing->paths.push_back({first, count, closed});
        else
            drawing->points.resize(std::size_t(first) * 2);
        first = -1;
    }
    std::shared_ptr<const SvgDrawing> Take()
    {
        End(false);
        // Rebuilt on each call, with all paths in one shape. The result is the maker's own
        // drawing, so paths added after Take would change it too.
        drawing->shapes.clear();
        if (!drawing->paths.empty())
            drawing->shapes.push_back({0, int(drawing->paths.size())});
        return drawing;
    }

private:
    void Add(const QPointF &p)
    {
        drawing->points.push_back(float(p.x()));
        drawing->points.push_back(float(p.y()));
    }
    std::shared_ptr<SvgDrawing> drawing;
    // Index of the open path's first point, or -1 while no path is open.
    int first = -1;
    QPointF at, start;
};

// The glyphs' outlines, each subpath closed.
void AddPath(DrawingMaker &maker, const QPainterPath &path, const QPointF &offset)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = QPointF(e.x, e.y) + offset;
        if (e.isMoveTo()) {
            maker.Start(p);
        } else if (e.isLineTo()) {
            maker.Line(p);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // QPainterPath stores a cubic as three elements in a row, the two control points and
            // the end; the loop skips the two it has used here.
            const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
            maker.Cubic(p, QPointF(c2.x, c2.y) + offset, QPointF(to.x, to.y) + offset);
            i += 2;
        }
        // A subpath ends at the last element or before the next move. After a curve, i already
        // stands on its end point.
        const bool last = i + 1 >= path.elementCount() || path.elementAt(i + 1).isMoveTo();
        if (last)
            maker.Close();
    }
}

std::shared_ptr<const SvgDrawing> CellDrawing(const Settings &s)
{
    const double side = s.cellMm;
    // Drawn from 0, 0 and not at its place in the grid, so all cells can share the drawing; the
    // job's origin places it.
    DrawingMaker maker(QRectF(0, 0, side, side));
    if (s.cell == Cell::Outline) {
        maker.Start(QPointF(0, 0));
        for (const QPointF &p : {QPointF(side, 0), QPointF(side, side), QPointF(0, side)})
            maker.Line(p);
        maker.Close();
        return maker.Take();
    }
    // Lines across the cell, every other one the other way.
    const int lines = std::max(1, int(std::lround(side / kPixel)));
    for (int i = 0; i < lines; ++i) {
        const double y = (i + 0.5) * side / lines;
        // Each line starts on the side where the one before ended, which keeps the move between
        // them short.
        const bool forward = i % 2 == 0;
        maker.Start(QPointF(forward ? 0 : side, y));
        maker.Line(QPointF(forward ? side : 0, y));
    }
    return maker.Take();
}

QImage CellPicture(const Settings &s)
{
    const int pixels = std::max(1, int(std::lround(s.cellMm / kPixel)));
    QImage picture(pixels, pixels, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

JobExport::Job CellJob(const JobExport::Job &machine, const QPointF &corner, double side, double percent, double feed)
{
    JobExport::Job job = machine;
    // Drops whatever artwork the machine's job carried. The kind and the drawing or picture are
    // left for the caller to set.
    job.artwork = JobExport::Artwork();
    job.artwork.origin = corner;
    job.artwork.widthMm = side;
    job.artwork.heightMm = side;
    job.artwork.params.laser = LaserValue(percent);
    job.artwork.params.feed = int(std::lround(feed));
    // Travels as fast as the machine goes.
    job.artwork.params.travel = int(std::lround(machine.machine.maxRate[0]));
    return job;
}

}  // namespace

bool ParseRange(const QString &text, Range &range)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // The form is from:to:count, such as 20:80:4. `range` is written only when all three parts are
    // valid, and from may be larger than to.
    if (parts.size() != 3)
        return false;
    bool fromOk = false, toOk = false, countOk = false;
    Range r{parts[0].toDouble(&fromOk), parts[1].toDouble(&toOk), parts[2].toInt(&countOk)};
    if (!fromOk || !toOk || !countOk || !std::isfinite(r.from) || !std::isfinite(r.to))
        return false;
    range = r;
    return true;
}

bool ParseCell(const QString &text, Cell &cell)
{
    // The match is exact, including case; any other word returns false and leaves `cell` as it
    // was.
    if (text == QLatin1String("fill"))
        cell = Cell::Fill;
    else if (text == QLatin1String("bw"))
        cell = Cell::BlackWhite;
    else if (text == QLatin1String("outline"))
        cell = Cell::Outline;
    else
        return false;
    return true;
}

QRectF Extent(const Settings &s)
{
    // Reaches from the grid's position, labels included, to the far corner of the last cell, so
    // both counts must be at least 1.
    const QPointF last = CellCorner(s, s.powers.count - 1, s.feeds.count - 1) + QPointF(s.cellMm, s.cellMm);
    return QRectF(s.position, last);
}

QString Problem(const Settings &s)
{
    // The counts come first, because Extent below needs at least one cell and measures a label for
    // every feed.
    for (const Range *range : {&s.powers, &s.feeds})
        if (range->count < 1 || range->count > kMostCells)
            return QStringLiteral("A test grid has 1 to %1 columns and rows.").arg(kMostCells);
    // Smaller and larger ends are taken by min and max, as a range may run downwards.
    if (std::min(s.powers.from, s.powers.to) < 0 || std::max(s.powers.from, s.powers.to) > 100)
        return QStringLiteral("The powers of a test grid lie from 0 to 100 %.");
    if (!(std::min(s.feeds.from, s.feeds.to) > 0) || std::max(s.feeds.from, s.feeds.to) > kFastestFeed)
        return QStringLiteral("The feeds of a test grid lie above 0, up to %1 mm/min.").arg(kFastestFeed);
    // Negated as a whole, so a size that is not a number is refused as well.
    if (!(s.cellMm >= kSmallestCell && s.cellMm <= kLargestCell))
        return QStringLiteral("The cells of a test grid are %1 to %2 mm wide.").arg(kSmallestCell).arg(kLargestCell);
    const QRectF extent = Extent(s);
    if (extent.left() < 0 || extent.top() < 0 || extent.right() > kAreaWidth || extent.bottom() > kAreaHeight)
        return QStringLiteral("The test grid (%1 x %2 mm at %3, %4) does not fit in the 170 x 200 mm work area: "
                              "use fewer or smaller cells.")
            .arg(extent.width(), 0, 'f', 1)
            .arg(extent.height(), 0, 'f', 1)
            .arg(s.position.x())
            .arg(s.position.y());
    return QString();
}

int LaserValue(double percent)
{
    // Rounds down: 50 % is 127.5 and gives 127, 100 % gives 255. The tiny addend keeps a product
    // that lands just under a whole number from losing a step.
    return std::clamp(int(std::floor(percent * 255.0 / 100.0 + 1e-9)), 0, 255);
}

QString PowerLabel(double percent)
{
    // Whole powers show no decimals, others one: 50 gives 50%, 12.5 gives 12.5%.
    return QString::number(percent, 'f', percent == std::floor(percent) ? 0 : 1) + QLatin1Char('%');
}

QString FeedLabel(double feed)
{
    // Rounded the same way as the feed in CellJob, so the label shows the feed the cell is burnt
    // at.
    return QString::number(std::lround(feed));
}

std::vector<JobExport::Job> Jobs(const Settings &s, const JobExport::Job &machine)
{
    std::vector<JobExport::Job> jobs;
    // Made once and shared by all cells, which differ only in origin, power and feed. A null
    // drawing selects the raster branch in the loop.
    const std::shared_ptr<const SvgDrawing> drawing = s.cell == Cell::BlackWhite ? nullptr : CellDrawing(s);
    const QImage picture = s.cell == Cell::BlackWhite ? CellPicture(s) : QImage();
    for (int row = 0; row < s.feeds.count; ++row) {
        for (int column = 0; column < s.powers.count; ++column) {
            JobExport::Job job = CellJob(machine, CellCorner(s, column, row), s.cellMm, s.powers.At(column),
                                         s.feeds.At(row));
            if (drawing) {
                job.artwork.kind = JobExport::JobKind::VectorLaser;
                job.artwork.drawing = drawing;
            } else {
                job.artwork.kind = JobExport::JobKind::RasterBlackWhite;
                job.artwork.picture = picture;
                job.artwork.sourcePixelWidth = picture.width();
            }
            jobs.push_back(std::move(job));
        }
    }

    // The labels: each power centred above its column, each feed right of
    // the label column's left edge, level with its row's middle.
    const QRectF extent = Extent(s);
    const double height = TextHeight(s);
    // Unlike the cells, the labels are drawn at their work area coordinates, so the page is the
    // grid's extent and the job's origin its top-left corner.
    DrawingMaker labels(extent);
    for (int column = 0; column < s.powers.count; ++column) {
        const QPainterPath text = TextPath(PowerLabel(s.powers.At(column)), height);
        const QPointF corner = CellCorner(s, column, 0);
        // A text 6 mm wide over a 10 mm cell starts 2 mm right of the cell's left edge.
        AddPath(labels, text, QPointF(corner.x() + (s.cellMm - text.boundingRect().width()) / 2, extent.top()));
    }
    for (int row = 0; row < s.feeds.count; ++row) {
        const QPainterPath text = TextPath(FeedLabel(s.feeds.At(row)), height);
        const QPointF corner = CellCorner(s, 0, row);
        AddPath(labels, text, QPointF(extent.left(), corner.y() + (s.cellMm - height) / 2));
    }
    // The labels burn at the middle of both ranges: powers of 20 to 80 and feeds of 1000 to 3000
    // give 50 % at 2000 mm/min. The side of 0 is replaced by the extent's size below.
    JobExport::Job label = CellJob(machine, extent.topLeft(), 0, (s.powers.from + s.powers.to) / 2,
                                   (s.feeds.from + s.feeds.to) / 2);
    label.artwork.kind = JobExport::JobKind::VectorLaser;
    label.artwork.widthMm = extent.width();
    label.artwork.heightMm = extent.height();
    label.artwork.drawing = labels.Take();
    jobs.push_back(std::move(label));
    return jobs;
}

}  // namespace TestGrid
