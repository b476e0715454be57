#include "workspace/toolpathpreview.h"

#include "gcode/gcodefile.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Toolpath {

using namespace Gcode;

namespace {

// A burn at no more than this share of full power, before the job's first
// travel or pause, is the frame preview (the default files trace it at S5 of
// 255, about 2 %).
constexpr double kFramePowerShare = 0.05;
// Dashes of the frame, in pixels along the move.
constexpr int kDashOn = 6;
constexpr int kDashPeriod = 10;
// Coordinates that the writers print to six digits land within this many
// pixels of a pixel edge; they count as on it.
constexpr double kEdgeTolerance = 1e-6;
constexpr double kInsideTolerance = 1e-9;

bool Inside(const Point3 &at)
{
    const double x = at[0], y = at[1];
    return x >= -kInsideTolerance && x <= kAreaWidthMm + kInsideTolerance && y >= -kInsideTolerance
        && y <= kAreaHeightMm + kInsideTolerance;
}

// Liang-Barsky: the part of the move from (x0, y0) by (dx, dy) inside the work
// area, as parameters t0 <= t1 in [0, 1]; false when no part is inside.
bool ClipToArea(double x0, double y0, double dx, double dy, double &t0, double &t1)
{
    t0 = 0;
    t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, kAreaWidthMm - x0, y0, kAreaHeightMm - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < -kInsideTolerance)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

int ClampIndex(double value, int size)
{
    if (!(value >= 0))
        return 0;
    return value >= size - 1 ? size - 1 : int(value);
}

int PixelsFor(double lengthMm, double pixelMm)
{
    return int(std::ceil(lengthMm / pixelMm - 1e-9));
}

} // namespace

bool ToolpathPreview::PixelSizeAllowed(double pixelMm)
{
    return pixelMm >= kSmallestPixelMm && pixelMm <= kLargestPixelMm;
}

ToolpathPreview::ToolpathPreview(const PreviewOptions &options)
    : options(options), grblMaxS(options.grblMaxS > 0 ? options.grblMaxS : 1000)
{
    const double pixel = std::clamp(options.pixelMm, kSmallestPixelMm, kLargestPixelMm);
    this->options.pixelMm = pixel;
    width = PixelsFor(kAreaWidthMm, pixel);
    height = PixelsFor(kAreaHeightMm, pixel);
    burn.assign(std::size_t(width) * std::size_t(height), 0);
    marks.assign(burn.size(), 0);
}

void ToolpathPreview::Add(const Block &block)
{
    if (block.mCodes & (kM106 | kM107))
        report.laserCommandsM106 = true;
    if (block.mCodes & (kM3 | kM4 | kM5))
        report.laserCommandsM3M4 = true;
    if (block.system == SystemLine::Setting && block.setting == 30 && block.settingValue > 0)
        grblMaxS = block.settingValue;  // "$30=1000": grbl's S of full power
    if (block.system != SystemLine::None)
        return;
    if (block.mCodes & (kM0 | kM1))
        inFrame = false;
    if (!block.Moves())
        return;
    // The path: straight, through G28's point, or the arc's chords.
    const bool arc = block.move == Move::Arc;
    const int pieces = arc ? block.arc.pieces : 1;
    const auto end = [&](int k) { return arc ? ArcChordEnd(block.arc, block.from, block.to, k) : block.to; };
    const Point3 start = block.hasVia ? block.via : block.from;
    double length = block.hasVia ? std::hypot(block.via[0] - block.from[0], block.via[1] - block.from[1]) : 0.0;
    Point3 at = start;
    for (int k = 1; k <= pieces; ++k) {
        const Point3 next = end(k);
        length += std::hypot(next[0] - at[0], next[1] - at[1]);
        at = next;
    }
    if (!(length > 0))
        return;

    double power = 0;
    Kind kind = Kind::Travel;
    if (Burns(block)) {
        const ModalState &st = block.state;
        const double fullS = st.tool == ToolCommand::M106 ? options.m106MaxS : grblMaxS;
        power = std::clamp(st.s / fullS, 0.0, 1.0);
        if (inFrame && power <= kFramePowerShare) {
            kind = Kind::Frame;
            frameBegun = true;
        } else {
            inFrame = false;
            kind = Kind::Burn;
        }
    } else if (frameBegun) {
        inFrame = false;
    }
    (kind == Kind::Burn ? report.burnMm : kind == Kind::Frame ? report.frameMm : report.travelMm) += length;
    const bool beyondReach = arc && block.arc.beyondReach;
    bool outside = block.hasVia && DrawMove(block.from, block.via, kind, power, false);
    at = start;
    for (int k = 1; k <= pieces; ++k) {
        const Point3 next = end(k);
        outside |= DrawMove(at, next, kind, power, beyondReach);
        at = next;
    }
    if (outside)
        ++report.movesOutside;
}

// Draws one straight piece; true when it leaves the work area (or `outside`
// says it belongs to a move that does).
bool ToolpathPreview::DrawMove(const Point3 &from, const Point3 &to, Kind kind, double power, bool outside)
{
    outside = outside || !Inside(from) || !Inside(to);
    if (kind == Kind::Travel && !options.travels && !outside)
        return outside;
    const double x0 = from[0], y0 = from[1];
    const double dx = to[0] - x0, dy = to[1] - y0;
    double t0 = 0, t1 = 1;
    if (outside && !ClipToArea(x0, y0, dx, dy, t0, t1))
        return outside;
    const double p = options.pixelMm;
    const auto u = [&](double t) { return (x0 + dx * t) / p; };
    const auto v = [&](double t) { return (kAreaHeightMm - (y0 + dy * t)) / p; };
    const auto darkness = std::uint8_t(std::lround(power * 255));
    Rasterize(u(t0), v(t0), u(t1), v(t1), kind, darkness, outside);
    return outside;
}

void ToolpathPreview::Plot(std::size_t index, Kind kind, std::uint8_t darkness, bool outside)
{
    if (kind == Kind::Frame && dashPhase++ % kDashPeriod >= kDashOn)
        return;
    if (outside)
        marks[index] |= kOutsideMark;
    if (kind == Kind::Burn)
        burn[index] = std::max(burn[index], darkness);
    else if (kind == Kind::Frame)
        marks[index] |= kFrameMark;
    else if (options.travels)
        marks[index] |= kTravelMark;
}

void ToolpathPreview::PlotRow(int row, int from, int to, Kind kind, std::uint8_t darkness, bool outside)
{
    const std::size_t base = std::size_t(row) * std::size_t(width);
    if (kind == Kind::Burn && !outside) {
        // The raster jobs' runs: millions of them, a plain loop the compiler vectorises.
        std::uint8_t *line = burn.data() + base;
        for (int i = from; i <= to; ++i)
            line[i] = std::max(line[i], darkness);
        return;
    }
    for (int i = from; i <= to; ++i)
        Plot(base + std::size_t(i), kind, darkness, outside);
}

void ToolpathPreview::Rasterize(double u0, double v0, double u1, double v1, Kind kind, std::uint8_t darkness,
                                bool outside)
{
    const double du = u1 - u0, dv = v1 - v0;
    const bool alongU = std::abs(du) >= std::abs(dv);
    // Along the major axis, the pixels whose centres the move passes; a move
    // too short to pass one marks the pixel under its middle.
    const double a0 = alongU ? u0 : v0, a1 = alongU ? u1 : v1;
    const double low = std::min(a0, a1), high = std::max(a0, a1);
    const int size = alongU ? width : height, across = alongU ? height : width;
    double first = std::ceil(low - 0.5), last = std::ceil(high - 0.5) - 1;
    if (last < first)
        first = last = std::floor((low + high) * 0.5);
    const int from = ClampIndex(first, size), to = ClampIndex(last, size);
    const double slope = alongU ? (du != 0 ? dv / du : 0) : du / dv;
    const double b0 = alongU ? v0 : u0;
    if (alongU && dv == 0) {
        PlotRow(ClampIndex(std::floor(v0 + kEdgeTolerance), height), from, to, kind, darkness, outside);
        return;
    }
    for (int k = from; k <= to; ++k) {
        const double b = b0 + (k + 0.5 - a0) * slope;
        const int c = ClampIndex(std::floor(b + kEdgeTolerance), across);
        const int i = alongU ? k : c, j = alongU ? c : k;
        Plot(std::size_t(j) * std::size_t(width) + std::size_t(i), kind, darkness, outside);
    }
}

QImage ToolpathPreview::Picture() const
{
    QImage picture(width, height, QImage::Format_RGB32);
    PaintRows(picture, 0, height);
    return picture;
}

void ToolpathPreview::PaintRows(QImage &picture, int firstRow, int endRow) const
{
    for (int j = firstRow; j < endRow; ++j) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(j));
        const std::size_t base = std::size_t(j) * std::size_t(width);
        for (int i = 0; i < width; ++i) {
            const std::uint8_t mark = marks[base + std::size_t(i)];
            const std::uint8_t dark = burn[base + std::size_t(i)];
            QRgb colour = PreviewColour::kGround;
            if (mark & kOutsideMark)
                colour = PreviewColour::kOutside;
            else if (dark > 0)
                colour = qRgb(255 - dark, 255 - dark, 255 - dark);
            else if (mark & kFrameMark)
                colour = PreviewColour::kFrame;
            else if (mark & kTravelMark)
                colour = PreviewColour::kTravel;
            line[i] = 0xff000000u | colour;
        }
    }
}

PreviewReport ToolpathPreview::Report(const ReadCounts &counts) const
{
    PreviewReport r = report;
    r.counts = counts;
    return r;
}

void ToolpathPreview::Resume(const Carry &carry)
{
    inFrame = carry.inFrame;
    frameBegun = carry.frameBegun;
    grblMaxS = carry.grblMaxS;
}

void ToolpathPreview::Merge(const ToolpathPreview &later)
{
    MergeRows(later, 0, height);
    MergeReport(later);
}

void ToolpathPreview::MergeRows(const ToolpathPreview &later, int firstRow, int endRow)
{
    if (later.burn.size() != burn.size())
        return;
    const std::size_t from = std::size_t(firstRow) * std::size_t(width), to = std::size_t(endRow) * std::size_t(width);
    for (std::size_t k = from; k < to; ++k) {
        burn[k] = std::max(burn[k], later.burn[k]);
        marks[k] |= later.marks[k];
    }
}

void ToolpathPreview::MergeReport(const ToolpathPreview &later)
{
    const PreviewReport &r = later.report;
    report.movesOutside += r.movesOutside;
    report.burnMm += r.burnMm;
    report.frameMm += r.frameMm;
    report.travelMm += r.travelMm;
    report.laserCommandsM106 |= r.laserCommandsM106;
    report.laserCommandsM3M4 |= r.laserCommandsM3M4;
}

namespace {

// Parallel reading. The file is cut at line ends into parts, one thread each.
// A part's reader starts from the default state (with a feed set, as the true
// state nearly always has one), so its first lines may be read wrongly: a
// part draws nothing until its own lines have set the position, the motion,
// S and the tool, and keeps the state it has there; its refused lines are
// counted from there on. Then, part after part, the lines before that point
// are read again from the true state at the end of the part before; when the
// state they lead to is the kept one (for everything that decides the drawing
// and which lines are refused), the rest of the part was read exactly as one
// pass would read it and its picture is merged; otherwise the whole part is
// read again in order. On the 2000 x 2000 gray job (bench_preview, 8
// threads) this takes the preview from about 8.5 to 1.3 - 1.7 times the time
// of reading the file once.

constexpr qint64 kDefaultPartBytes = qint64(2) << 20;
constexpr int kMostThreads = 8;
// The parts' pictures together stay below this many bytes.
constexpr double kPartPictureBytes = 64.0 * 1024 * 1024;

struct Part {
    qint64 begin = 0, end = 0;
    std::unique_ptr<ToolpathPreview> preview;
    ReadCounts counts;          // every line of the part; refusals after `ownFrom`
    std::int64_t ownFrom = -1;  // the part draws the lines after this one; -1: none
    ModalState ownState;        // the reader's state after line `ownFrom`
    ModalState endState;
    ToolpathPreview::Carry endCarry;
    ReadStop stop = ReadStop::None;  // why reading stopped early, if it did
    std::int64_t stopLine = 0;       // counted from the part's start
    QString errorText;
    bool failed = false;
};

// Everything of the reader's state that decides how later lines are drawn and
// which of them are refused.
bool SameForDrawing(const ModalState &a, const ModalState &b)
{
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.offset[0] == b.offset[0]
        && a.offset[1] == b.offset[1] && a.s == b.s && a.motion == b.motion && a.plane == b.plane
        && a.inches == b.inches && a.incremental == b.incremental && a.tool == b.tool
        && (a.feed > 0) == (b.feed > 0);
}

bool OpenAt(QFile &file, qint64 offset)
{
    return file.open(QIODevice::ReadOnly) && file.seek(offset);
}

// The first line start at or after `offset` (the file's size when none).
qint64 LineStartFrom(QFile &file, qint64 offset)
{
    if (offset <= 0)
        return 0;
    if (!file.seek(offset - 1))
        return file.size();
    char chunk[64 * 1024];
    qint64 at = offset - 1;
    for (qint64 got; (got = file.read(chunk, sizeof chunk)) > 0; at += got) {
        if (const void *newline = std::memchr(chunk, '\n', std::size_t(got)))
            return at + (static_cast<const char *>(newline) - chunk) + 1;
    }
    return file.size();
}

std::vector<Part> CutIntoParts(QFile &file, const PreviewOptions &options, int pixels)
{
    std::vector<Part> parts;
    const qint64 size = file.size();
    const qint64 partBytes = options.partBytes > 0 ? options.partBytes : kDefaultPartBytes;
    int threads = options.threads > 0 ? options.threads : std::min(QThread::idealThreadCount(), kMostThreads);
    threads = std::min<qint64>(threads, std::max<qint64>(1, size / partBytes));
    threads = std::min(threads, std::max(1, int(kPartPictureBytes / (2.0 * pixels))));
    qint64 begin = 0;
    for (int k = 1; k <= threads && begin < size; ++k) {
        const qint64 end = k == threads ? size : std::max(begin, LineStartFrom(file, size / threads * k));
        if (end > begin) {
            parts.emplace_back();
            parts.back().begin = begin;
            parts.back().end = end;
        }
        begin = end;
    }
    if (parts.empty()) {  // an empty file: one empty part
        parts.emplace_back();
        parts.back().end = size;
    }
    return parts;
}

bool KnowsEverything(std::uint8_t known)
{
    return known == 0x1f;
}

void TakeEnd(const GcodeFile &gcode, const QFile &file, Part &part)
{
    part.stop = gcode.Stopped();
    part.stopLine = gcode.StopLine();
    part.errorText = gcode.ErrorText();
    part.failed = file.error() != QFileDevice::NoError || part.stop != ReadStop::None;
}

// One part on its own thread; the first part reads from the true start.
void ReadPart(const QString &path, const PreviewOptions &options, bool first, Part &part)
{
    QFile file(path);
    if (!OpenAt(file, part.begin)) {
        part.failed = true;
        return;
    }
    part.preview = std::make_unique<ToolpathPreview>(options);
    ToolpathPreview &preview = *part.preview;
    GcodeFile gcode(&file);
    gcode.SetByteLimit(part.end - part.begin);
    if (!first) {
        preview.Resume({false, false, options.grblMaxS > 0 ? options.grblMaxS : 1000});
        ModalState assumed;
        assumed.feed = 1;
        gcode.SetState(assumed);
    }
    Block block;
    std::uint8_t known = first ? 0x1f : 0;  // position X, Y, motion, S, tool
    if (first)
        part.ownFrom = 0;
    while (gcode.Next(block)) {
        if (KnowsEverything(known)) {
            preview.Add(block);
            continue;
        }
        if (block.words & kWordX || block.move == Move::Home)
            known |= 1;
        if (block.words & kWordY || block.move == Move::Home)
            known |= 2;
        if (block.words & kWordMotion)
            known |= 4;
        if (block.words & kWordS || block.mCodes & kM106)
            known |= 8;
        if (block.mCodes & kSpindleCodes)
            known |= 16;
        if (KnowsEverything(known)) {
            part.ownFrom = block.line;
            part.ownState = gcode.State();
            gcode.RestartSkipped();
        }
    }
    part.counts = gcode.Counts();
    part.endState = gcode.State();
    part.endCarry = preview.Carried();
    TakeEnd(gcode, file, part);
}

// Joins part `part` onto `whole`, which holds everything before it and ended
// in `state`; returns the state at the end of the part and the part's counts.
// `merged` tells that the part's own picture is to be merged in (MergeBands),
// its report is.
ModalState JoinPart(const QString &path, ToolpathPreview &whole, const ModalState &state, Part &part,
                    const ToolpathPreview::Carry &assumed, bool &merged, ReadCounts &counts)
{
    merged = false;
    QFile file(path);
    if (!OpenAt(file, part.begin)) {
        part.failed = true;
        return state;
    }
    GcodeFile gcode(&file);
    gcode.SetByteLimit(part.end - part.begin);
    gcode.SetState(state);
    // The lines up to the one from which the part drew on its own.
    Block block;
    bool reachedOwn = part.ownFrom == 0, exactly = reachedOwn;
    while (!reachedOwn && gcode.Next(block)) {
        whole.Add(block);
        reachedOwn = block.line >= part.ownFrom;
        exactly = block.line == part.ownFrom;
    }
    if (part.ownFrom >= 0 && exactly && !part.failed && SameForDrawing(gcode.State(), part.ownState)
        && whole.Carried() == assumed) {
        counts = gcode.Counts();
        if (counts.skipped == 0 && part.counts.skipped > 0) {
            counts.firstSkipped = part.counts.firstSkipped;
            counts.first = part.counts.first;
        }
        counts.skipped += part.counts.skipped;
        counts.lines = part.counts.lines;
        whole.MergeReport(*part.preview);
        whole.Resume(part.endCarry);
        merged = true;
        return part.endState;
    }
    while (gcode.Next(block))
        whole.Add(block);
    counts = gcode.Counts();
    TakeEnd(gcode, file, part);
    return gcode.State();
}

// Merges the parts' pictures into `whole` and paints it, in bands of rows on
// as many threads as there are parts: done in order on one thread, these
// passes over every pixel took a third of the 2000 x 2000 gray job's preview.
QImage MergeAndPaint(ToolpathPreview &whole, const std::vector<const ToolpathPreview *> &others, int bands)
{
    QImage picture(whole.Width(), whole.Height(), QImage::Format_RGB32);
    const int rows = whole.Height();
    const auto band = [&](int k) {
        const int first = rows * k / bands, end = rows * (k + 1) / bands;
        for (const ToolpathPreview *other : others)
            whole.MergeRows(*other, first, end);
        whole.PaintRows(picture, first, end);
    };
    std::vector<QThread *> threads;
    for (int k = 1; k < bands; ++k) {
        threads.push_back(QThread::create(band, k));
        threads.back()->start();
    }
    band(0);
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    return picture;
}

// A device without a size (a pipe, a character device), in one pass.
PreviewResult RenderStream(QFile &file, const PreviewOptions &options)
{
    PreviewResult result;
    ToolpathPreview whole(options);
    GcodeFile gcode(&file);
    Block block;
    while (gcode.Next(block))
        whole.Add(block);
    if (gcode.Stopped() != ReadStop::None) {
        result.error = QStringLiteral("Cannot read %1: %2.").arg(file.fileName(), gcode.StopText());
        return result;
    }
    result.picture = whole.Picture();
    result.report = whole.Report(gcode.Counts());
    result.report.end = gcode.State().position;
    return result;
}

} // namespace

PreviewResult RenderPreview(const QString &path, const PreviewOptions &options)
{
    PreviewResult result;
    if (!ToolpathPreview::PixelSizeAllowed(options.pixelMm)) {
        result.error = QStringLiteral("The pixel size must lie between %1 and %2 mm.")
                           .arg(kSmallestPixelMm)
                           .arg(kLargestPixelMm);
        return result;
    }
    QFile file(path);
    QString why;
    if (!OpenForReading(file, &why)) {
        result.error = QStringLiteral("Cannot read %1: %2.").arg(path, why);
        return result;
    }
    if (file.isSequential())
        return RenderStream(file, options);
    const ToolpathPreview sized(options);
    std::vector<Part> parts = CutIntoParts(file, options, sized.Width() * sized.Height());
    file.close();
    std::vector<QThread *> threads;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        threads.push_back(QThread::create([&, k] { ReadPart(path, options, false, parts[k]); }));
        threads.back()->start();
    }
    ReadPart(path, options, true, parts[0]);
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    if (!parts[0].preview) {
        result.error = QStringLiteral("Cannot read %1.").arg(path);
        return result;
    }
    ToolpathPreview &whole = *parts[0].preview;
    ModalState state = parts[0].endState;
    ReadCounts counts = parts[0].counts;
    QString stopped = GcodeFile::StopText(parts[0].stop, parts[0].stopLine, parts[0].errorText);
    bool failed = parts[0].failed;
    const ToolpathPreview::Carry assumed{false, false, options.grblMaxS > 0 ? options.grblMaxS : 1000};
    std::vector<const ToolpathPreview *> merged;
    for (std::size_t k = 1; k < parts.size() && !failed; ++k) {
        bool ownPicture = false;
        ReadCounts partCounts;
        state = JoinPart(path, whole, state, parts[k], assumed, ownPicture, partCounts);
        if (parts[k].failed) {
            failed = true;
            stopped = GcodeFile::StopText(parts[k].stop, counts.lines + parts[k].stopLine, parts[k].errorText);
            break;
        }
        counts.Append(partCounts);
        if (ownPicture)
            merged.push_back(parts[k].preview.get());
    }
    if (failed) {
        result.error = stopped.isEmpty() ? QStringLiteral("Cannot read %1 to its end.").arg(path)
                                         : QStringLiteral("Cannot read %1: %2.").arg(path, stopped);
        return result;
    }
    result.picture = MergeAndPaint(whole, merged, int(parts.size()));
    result.report = whole.Report(counts);
    result.report.end = state.position;
    return result;
}

QString DescribeReport(const PreviewReport &report)
{
    return DescribeCounts(report.counts)
        + QStringLiteral(", %1 %2 outside the work area, burn %3 mm")
              .arg(report.movesOutside)
              .arg(report.movesOutside == 1 ? QStringLiteral("move") : QStringLiteral("moves"))
              .arg(report.burnMm, 0, 'f', 1);
}

} // namespace Toolpath
