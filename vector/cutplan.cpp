/*
 * Turns the drawing's paths into a table of straight cut records in machine coordinates. PlanCuts
 * places the paths as polylines; hatching copies from that list and the choice of outlines then
 * moves points out of it, so hatching has to run first. Outlines and their nesting depths travel
 * as two vectors with matching indexes through kerf offset and ordering, so a change to one must
 * be made to the other. An ordered outline is repeated for its passes, split where bridges stand
 * and queued behind the hatch lines. AppendTable drops what has fewer than two points and writes
 * the rest in queue order.
 */
#include "vector/cutplan.h"

#include "vector/containment.h"
#include "vector/flatten.h"
#include "vector/hatching.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Polyline = std::vector<FlattenPoint>;

struct MachinePath {
    // Empty when the path's start could not be placed; PlanCuts filters such paths out before
    // Depths and CutOrder, which read the first point unconditionally.
    Polyline points;
    bool closed = false;
};

// Clipper's integer coordinates: 0.1 µm.
constexpr double kClipperUnits = 1e4;

// A path's drawn points on the machine, as the writers place them.
MachinePath Place(const SvgDrawing &drawing, const SvgPathSpan &path, const DrawingMapping &mapping,
                  FlattenBuffer &buffer)
{
    MachinePath out;
    out.closed = path.closed;
    const float *p = drawing.PathPoints(path);
    const float x0 = mapping.ClampX(mapping.MachineX(p[0])), y0 = mapping.ClampY(mapping.MachineY(p[1]));
    // A start that is not finite gives a path without points but still an entry, which keeps the
    // indexes in step with shapeOf.
    if (!std::isfinite(x0) || !std::isfinite(y0))
        return out;
    out.points.push_back({x0, y0});
    // Consecutive cubics share a point, so the step is 3: seven points give segments at j = 0 and
    // j = 3, each reading eight floats from s.
    for (int j = 0; j + 3 < path.pointCount; j += 3) {
        const float *s = p + 2 * j;
        buffer.count = 0;
        FlattenCubic(buffer, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], mapping.flattenTolerance, 0);
        for (int i = 0; i < buffer.count; ++i) {
            float x, y;
            // A point the mapping cannot place is left out, and the line then runs straight from
            // the point before it to the one after.
            if (mapping.Place(buffer.points[i].x, buffer.points[i].y, x, y))
                out.points.push_back({x, y});
        }
    }
    return out;
}

double Length(const Polyline &line)
{
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(double(line[i].x) - line[i - 1].x, double(line[i].y) - line[i - 1].y);
    return length;
}

// The closed outline offset by `delta` mm (outwards when positive); none when
// it vanishes. Corners are mitred (at most twice the offset out).
std::vector<Polyline> Offset(const Polyline &outline, double delta)
{
    ClipperLib::Path path;
    for (const FlattenPoint &p : outline)
        path.push_back({ClipperLib::cInt(std::llround(p.x * kClipperUnits)),
                        ClipperLib::cInt(std::llround(p.y * kClipperUnits))});
    // Clipper closes the polygon by itself, so a last point repeating the first is dropped.
    if (path.size() > 1 && path.front() == path.back())
        path.pop_back();
    // With Clipper's outer orientation a positive delta grows the outline, whichever way round it
    // was drawn.
    if (!ClipperLib::Orientation(path))
        ClipperLib::ReversePath(path);
    // The 2.0 is the mitre limit in multiples of the offset. The second value is an arc tolerance
    // of 0.001 mm, which Clipper uses for round joins and so not for these.
    ClipperLib::ClipperOffset offset(2.0, 0.001 * kClipperUnits);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, delta * kClipperUnits);
    std::vector<Polyline> out;
    for (const ClipperLib::Path &r : result) {
        if (r.size() < 3)
            continue;
        // Started at the corner nearest the outline's own start.
        std::size_t first = 0;
        double best = INFINITY;
        for (std::size_t i = 0; i < r.size(); ++i) {
            // Back in mm to compare with the outline's start; the strict comparison below keeps
            // the first of equally near corners.
            const double d = std::hypot(r[i].X / kClipperUnits - outline[0].x, r[i].Y / kClipperUnits - outline[0].y);
            if (d < best)
                best = d, first = i;
        }
        Polyline line;
        // Runs one step past the last corner so that the first is repeated and the line closes
        // explicitly: four corners give five points. CutAroundTabs relies on that repeat.
        for (std::size_t k = 0; k <= r.size(); ++k) {
            const ClipperLib::IntPoint &q = r[(first + k) % r.size()];
            line.push_back({float(q.X / kClipperUnits), float(q.Y / kClipperUnits)});
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The part of the polyline between `from` and `to` mm along it.
Polyline Between(const Polyline &line, double from, double to)
{
    Polyline part;
    double passed = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const FlattenPoint &p = line[i], &q = line[i + 1];
        const double step = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
        const double start = passed, end = passed + step;
        passed = end;
        // Skips segments that end before the part begins, and those of no length, which would
        // divide by zero in `at`.
        if (end < from || step == 0)
            continue;
        const auto at = [&](double d) {
            const double t = std::clamp((d - start) / step, 0.0, 1.0);
            return FlattenPoint{float(p.x + t * (q.x - p.x)), float(p.y + t * (q.y - p.y))};
        };
        if (part.empty())
            part.push_back(at(from));
        // For points at 0, 10 and 20 mm and a part from 5 to 15, the first segment gives 5 and 10
        // and the second gives 15 and stops. A line that ends before `to` gives a part ending at
        // its last point.
        if (end >= to) {
            part.push_back(at(to));
            break;
        }
        part.push_back(q);
    }
    return part;
}

// The pieces of a closed outline between `tabs` bridges of `width` mm spread
// evenly along it (the first centred half a spacing from its start); the
// outline whole when it is too short for them.
std::vector<Polyline> CutAroundTabs(const Polyline &outline, int tabs, double width)
{
    const double length = Length(outline);
    // Bridges may take at most half the outline: four of 5 mm need at least 40 mm of length.
    if (tabs <= 0 || !(width > 0) || length < 2 * tabs * width)
        return {outline};
    const double spacing = length / tabs;
    // Twice round, so that every piece is one stretch of it.
    Polyline twice = outline;
    // The second round leaves out its first point, as the outline's last point already stands
    // there.
    twice.insert(twice.end(), outline.begin() + 1, outline.end());
    std::vector<Polyline> pieces;
    for (int k = 0; k < tabs; ++k) {
        // With 100 mm, four tabs and a width of 5, the spacing is 25 and the first piece runs from
        // 15 to 35, leaving a bridge from 10 to 15. The last runs from 90 to 110, over the start,
        // which is why the doubled line is needed.
        const double from = (k + 0.5) * spacing + width / 2;
        pieces.push_back(Between(twice, from, from + spacing - width));
    }
    return pieces;
}

// Each closed path's depth among the closed ones, and every path's.
std::vector<int> Depths(const std::vector<MachinePath> &paths)
{
    std::vector<ContainedPath> contained;
    // The entries point into the paths' own points, so the paths must stay unchanged while
    // `contained` is in use.
    for (const MachinePath &p : paths)
        contained.push_back({&p.points[0].x, int(p.points.size()), p.closed});
    return ContainmentDepths(contained);
}

std::vector<std::int32_t> CutOrder(const std::vector<MachinePath> &paths, const std::vector<int> &depths,
                                   ParkMillerRandom *random)
{
    std::vector<PathStart> starts, ends;
    std::vector<ContainedPath> contained;
    for (const MachinePath &p : paths) {
        starts.push_back({p.points.front().x, p.points.front().y});
        ends.push_back({p.points.back().x, p.points.back().y});
        contained.push_back({&p.points[0].x, int(p.points.size()), p.closed});
    }
    // Without a random generator, depth and nesting decide the order; with one, only the start
    // points are handed on and holes get no precedence here.
    if (!random)
        return HolesFirstOrder(depths, contained, starts, ends);
    std::vector<std::int32_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::int32_t(i);
    // Every pass works on the same array, so it continues from the order the last one left.
    for (int pass = 0; pass < 30; ++pass)
        ImproveOrder(order.data(), int(order.size()), starts.data(), *random);
    return order;
}

struct PlannedPath {
    Polyline points;
    bool closed;
    PathCut cut;
};

void AppendTable(const std::vector<PlannedPath> &planned, SegmentTable &table)
{
    for (const PlannedPath &p : planned) {
        if (p.points.size() < 2)
            continue;
        // Taken after short paths are skipped, so the path indexes have no gaps, and starts,
        // firstRecord, order and cuts grow together.
        const std::int32_t index = std::int32_t(table.starts.size());
        table.starts.push_back({p.points[0].x, p.points[0].y});
        // A path of n points makes n - 1 records: in an empty table, paths of 3 and 2 points begin
        // at records 0 and 2.
        table.firstRecord.push_back(std::int32_t(table.records.size()));
        table.order.push_back(index);
        table.cuts.push_back(p.cut);
        for (std::size_t i = 1; i < p.points.size(); ++i) {
            const FlattenPoint &a = p.points[i - 1], &b = p.points[i];
            // A straight record: its control points on the chord flatten to its end alone.
            table.records.push_back({a.x, a.y, a.x, a.y, b.x, b.y, b.x, b.y, index, std::uint8_t(p.closed ? 1 : 0)});
        }
    }
}

}  // namespace

std::vector<float> CutDepths(float cutZ, double stepDown)
{
    std::vector<float> depths;
    // A cutZ of -5 with steps of 2 gives -2, -4, -5; the strict comparison keeps a cutZ of -4 from
    // being listed twice. The cap bounds the list when the step is tiny. A cutZ at or above 0
    // gives one depth.
    if (stepDown > 0 && cutZ < 0)
        for (int k = 1; -k * stepDown > cutZ && depths.size() < 10000; ++k)
            depths.push_back(float(-k * stepDown));
    depths.push_back(cutZ);
    return depths;
}

void PlanCuts(const SvgDrawing &drawing, const DrawingMapping &mapping, const VectorParams &params,
              ParkMillerRandom *random, SegmentTable &table)
{
    const CuttingParams &cut = params.cutting;
    auto buffer = std::make_unique<FlattenBuffer>();
    std::vector<MachinePath> placed;
    std::vector<int> shapeOf;
    for (std::size_t s = 0; s < drawing.shapes.size(); ++s)
        for (int k = 0; k < drawing.shapes[s].pathCount; ++k) {
            placed.push_back(Place(drawing, drawing.paths[std::size_t(drawing.shapes[s].firstPath + k)], mapping, *buffer));
            shapeOf.push_back(int(s));
        }

    std::vector<PlannedPath> planned;
    if (cut.mode != ContourMode::Outline) {
        // A traced drawing is one even-odd region, so nested paths of different shapes cut holes
        // in each other; otherwise each shape has its own region, left empty if it is not filled.
        std::vector<HatchRegion> regions(cut.traced ? 1 : drawing.shapes.size());
        if (cut.traced)
            regions[0].evenOdd = true;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const SvgShapeSpan &shape = drawing.shapes[std::size_t(shapeOf[i])];
            if ((cut.traced || shape.filled) && placed[i].points.size() >= 3) {
                HatchRegion &region = regions[cut.traced ? 0 : std::size_t(shapeOf[i])];
                region.evenOdd = cut.traced || shape.evenOdd;
                // Copied, not moved, because the same points may be chosen as an outline below.
                region.polygons.push_back(placed[i].points);
            }
        }
        // Hatch lines are open two-point paths with a default PathCut, cut once whatever the
        // number of passes.
        for (const HatchLine &line : Hatch(regions, cut.hatch))
            planned.push_back({{line.from, line.to}, false, {}});
    }

    std::vector<MachinePath> outlines;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const bool stroked = cut.traced || drawing.shapes[std::size_t(shapeOf[i])].stroked;
        const bool wanted = cut.mode == ContourMode::Outline || (cut.mode == ContourMode::FillAndOutline && stroked);
        if (wanted && placed[i].points.size() >= 2)
            outlines.push_back(std::move(placed[i]));
    }
    // Depths come from the outlines as drawn, before the kerf moves them; the offset lines inherit
    // them.
    std::vector<int> depths = Depths(outlines);
    if (cut.kerf > 0) {
        std::vector<MachinePath> offset;
        std::vector<int> offsetDepths;
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            if (!outlines[i].closed || outlines[i].points.size() < 3) {
                offset.push_back(outlines[i]);
                offsetDepths.push_back(depths[i]);
                continue;
            }
            // A kerf of 0.2 moves an outline at depth 0 out by 0.1, a hole at depth 1 in by 0.1,
            // and an island at depth 2 out again.
            const double delta = (depths[i] % 2 == 0 ? 0.5 : -0.5) * cut.kerf;
            // An offset can vanish or fall into several outlines, so one depth is stored per
            // resulting line, not per source.
            for (Polyline &line : Offset(outlines[i].points, delta)) {
                // An outward offset can pass the frame's edge, so its points are clamped again.
                for (FlattenPoint &p : line)
                    p = {mapping.ClampX(p.x), mapping.ClampY(p.y)};
                offset.push_back({std::move(line), true});
                offsetDepths.push_back(depths[i]);
            }
        }
        outlines = std::move(offset);
        depths = std::move(offsetDepths);
    }

    const bool cnc = !params.LaserMode();
    const std::vector<float> cncDepths = CutDepths(params.printZ, cut.stepDown);
    // A CNC step-down sets the number of passes itself and `passes` is ignored; without it, CNC
    // repeats printZ that many times, at least once.
    const int passes = cnc && cut.stepDown > 0 ? int(cncDepths.size()) : std::max(cut.passes, 1);
    // Without a finite tab height, bridges reach half the cut depth, -2 for a cut at -4; with a
    // cut at or above 0 the travel height is used.
    const float tabZ = std::isfinite(cut.tabHeight) ? float(cut.tabHeight)
                       : params.printZ < 0      ? params.printZ / 2
                                                : params.travelZ;
    for (const std::int32_t i : CutOrder(outlines, depths, random)) {
        const MachinePath &outline = outlines[std::size_t(i)];
        const bool outer = outline.closed && depths[std::size_t(i)] % 2 == 0;
        for (int pass = 0; pass < passes; ++pass) {
            PathCut pathCut;
            if (cnc)
                pathCut.cutZ = cut.stepDown > 0 ? cncDepths[std::size_t(pass)] : params.printZ;
            else
                pathCut.zOffset = float(-pass * cut.zStep);
            // CNC bridges stand only where the pass cuts below them.
            const bool bridges = outer && cut.tabs > 0 && (!cnc || pathCut.cutZ < tabZ);
            // With tabZ at -2 and depths -2 and -4, the first pass goes round whole and only the
            // second leaves bridges.
            if (!bridges) {
                planned.push_back({outline.points, outline.closed, pathCut});
                continue;
            }
            const std::vector<Polyline> pieces = CutAroundTabs(outline.points, cut.tabs, cut.tabWidth);
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                PathCut pieceCut = pathCut;
                // Between pieces the tool rises only to the bridge's top; the last piece keeps the
                // default lift.
                if (cnc && k + 1 < pieces.size())
                    pieceCut.liftZ = tabZ;
                planned.push_back({pieces[k], pieces.size() == 1 && outline.closed, pieceCut});
            }
        }
    }
    AppendTable(planned, table);
}
