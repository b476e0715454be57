#include "vector/contourconversion.h"

#include "gcode/linetimer.h"

#include "gcode/writer.h"
#include "vector/containment.h"
#include "vector/contourwriter.h"
#include "vector/cutplan.h"
#include "vector/flatten.h"
#include "vector/grblcontourwriter.h"
#include "vector/nearestorder.h"
#include "vector/pathorder.h"
#include "vector/segmenttable.h"
#include "vector/svgreader.h"
#include "vector/vectordiagnostics.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>

namespace VectorCore {
namespace {

constexpr int kOrderPasses = 30;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Removes an earlier file of that name so the new one starts empty. A folder of
// that name is never removed: the output cannot be created there.
bool ClearOutputPath(const char *name)
{
    std::error_code error;
    const std::filesystem::path path(name);
    if (std::filesystem::is_directory(path, error))
        return false;
    if (std::filesystem::exists(path, error))
        std::filesystem::remove(path, error);
    return true;
}

// One run: its parameters, its progress and what it found; for a layer, the
// file it is written into.
struct Run {
    const VectorParams &params;
    const ConversionProgress &progress;
    ConversionResult result;
    const LayerFile *layer = nullptr;
};

void ImproveOrderPasses(SegmentTable &table, ParkMillerRandom &random, std::FILE *out)
{
    PrintReorderStart(out);
    const int n = int(table.order.size());
    for (int pass = 0; pass < kOrderPasses; ++pass) {
        ImproveOrder(table.order.data(), n, table.starts.data(), random);
        PrintReorderPass(out, pass);
    }
    PrintReorderEnd(out);
}

// The file after its opening: preamble, segment table and path order, header,
// path blocks and ending, through either dialect's writer. `writeStart` is
// when the path blocks began, for the benchmarks' times.
// The nearest-neighbour order of the drawing's paths, with everything that
// lies inside a closed path cut before it where the drawing nests any.
void HolesFirst(SegmentTable &table, const SvgDrawing &drawing, const DrawingMapping &mapping)
{
    auto buffer = std::make_unique<FlattenBuffer>();
    std::vector<std::vector<float>> flat(drawing.paths.size());
    std::vector<ContainedPath> paths;
    for (std::size_t i = 0; i < drawing.paths.size(); ++i) {
        const SvgPathSpan &path = drawing.paths[i];
        const float *p = drawing.PathPoints(path);
        std::vector<float> &xy = flat[i];
        xy.assign(p, p + 2);
        for (int j = 0; j + 3 < path.pointCount; j += 3) {
            const float *s = p + 2 * j;
            buffer->count = 0;
            FlattenCubic(*buffer, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], mapping.flattenTolerance, 0);
            for (int k = 0; k < buffer->count; ++k)
                xy.insert(xy.end(), {buffer->points[k].x, buffer->points[k].y});
        }
        paths.push_back({xy.data(), int(xy.size() / 2), path.closed});
    }
    const std::vector<int> depths = ContainmentDepths(paths);
    if (std::all_of(depths.begin(), depths.end(), [](int d) { return d == 0; }))
        NearestNeighbourOrder(table);
    else
        table.order = HolesFirstOrder(depths, paths, table.starts, PathEnds(table));
}

template <class PathWriter>
void WriteFile(PathWriter &&writer, const SvgDrawing &drawing, const DrawingMeasure &measure,
               const DrawingMapping &mapping, ParkMillerRandom &random, Run &run,
               std::chrono::steady_clock::time_point &writeStart)
{
    std::FILE *const out = run.params.diagnostics;
    if (run.layer)
        writer.WriteLayerStart();
    else
        writer.WritePreamble();
    PrintDiagnosticInts(out, "paths ", measure.pathCount, " points ", measure.pointCount);

    SegmentTable table;
    const bool planned = run.params.cutting.Planned();
    const bool nearest = run.params.pathOrder == VectorPathOrder::Nearest;
    const auto start = std::chrono::steady_clock::now();
    if (planned) {
        // Ordered as it is planned.
        PlanCuts(drawing, mapping, run.params, nearest ? nullptr : &random, table);
        PrintDiagnosticInts(out, "total paths ", long(table.starts.size()), ", total points ", long(table.records.size()));
    } else {
        BuildSegmentTable(drawing, table);
        PrintDiagnosticInts(out, "total paths ", measure.pathCount, ", total points ", long(table.records.size()));
        if (nearest) {
            PrintReorderStart(out);
            HolesFirst(table, drawing, mapping);
            PrintReorderEnd(out);
        } else {
            ImproveOrderPasses(table, random, out);
        }
    }
    run.result.times.reorder = SecondsSince(start);
    run.result.times.trials = nearest ? 0 : kOrderPasses * TrialsPerPass(int(table.starts.size()));

    writeStart = std::chrono::steady_clock::now();
    writer.WriteHeader();
    const std::size_t pathCount = table.order.size();
    for (std::size_t k = 0; k < pathCount; ++k) {
        // The improved order visits the table out of place: ask for the next
        // path's first records while this one is written.
        if (k + 1 < pathCount)
            PrefetchPath(table, table.order[k + 1]);
        writer.WritePath(table, table.order[k]);
        if (run.progress)
            run.progress(long(k + 1), long(pathCount));
    }
    if (run.layer)
        writer.WriteLayerEnd();
    else
        writer.WriteEnding();
}

// The drawing's messages are the run's; false when the drawing was not read.
bool TakeRead(const SvgDrawing &drawing, bool read, const char *svgPath, Run &run)
{
    run.result.drawingMessages = drawing.messages;
    for (const std::string &message : drawing.messages)
        PrintDiagnostic(run.params.diagnostics, message.c_str());
    if (!read)
        PrintCantOpen(run.params.diagnostics, svgPath);
    return read;
}

// Everything after the read: measure, mapping, order, write and estimate.
// `start` is when the read began, for the parse time.
int WriteDrawing(const SvgDrawing &drawing, const char *gcodePath, Run &run,
                 std::chrono::steady_clock::time_point start)
{
    const VectorParams &params = run.params;
    std::FILE *const out = params.diagnostics;
    const DrawingMeasure measure = MeasureDrawing(drawing);
    PrintDiagnosticInts(out, "shapes ", measure.shapeCount);
    PrintBounds(out, measure.minX, measure.minY, measure.maxX, measure.maxY);
    const DrawingMapping mapping = MapDrawing(drawing, measure, params);
    run.result.times.parse = SecondsSince(start);

    ParkMillerRandom random;
    random.SeedFromTime(params.orderSeed > 0 ? params.orderSeed : std::int64_t(std::time(nullptr)));
    random.Next();
    random.Next();

    if (params.dialect.dialect == Gcode::Dialect::Grbl && !params.LaserMode()
        && !Gcode::Grbl::TravelAboveCut(params.printZ, params.travelZ)) {
        PrintTravelBelowCut(out, params.travelZ, params.printZ);
        return kTravelZNotAboveCutZ;
    }
    Gcode::Writer ownFile;
    if (!run.layer && (!ClearOutputPath(gcodePath) || !ownFile.Open(gcodePath))) {
        run.result.writeError = ownFile.Error();
        return -1;
    }
    Gcode::Writer &file = run.layer ? *run.layer->file : ownFile;
    // The job is timed by the motion model as its text goes to the file.
    Gcode::JobClock clock(params.motionLimits);
    Gcode::LineTimer ownTimer(clock);
    Gcode::LineTimer *const timing = run.layer ? run.layer->timer : params.timed ? &ownTimer : nullptr;
    if (timing)
        file.SetReader(timing);
    std::chrono::steady_clock::time_point writeStart;
    // Planned outlines are already in machine millimetres.
    const DrawingMapping written = params.cutting.Planned() ? MachineMapping(mapping) : mapping;
    if (params.dialect.dialect == Gcode::Dialect::Grbl)
        WriteFile(GrblContourWriter(file, params, written, timing), drawing, measure, mapping, random,
                  run, writeStart);
    else
        WriteFile(ContourWriter(file, params, written, timing), drawing, measure, mapping, random, run,
                  writeStart);
    if (run.layer) {
        // The job goes on writing the file: what the layer wrote reaches the
        // timer, and the job's own lines are its to time.
        file.SetReader(nullptr);
        run.result.times.write = SecondsSince(writeStart);
        return 0;
    }
    if (!file.Close()) {
        run.result.writeError = file.Error();
        file.Discard();
        return -1;
    }
    run.result.times.write = SecondsSince(writeStart);
    ownTimer.Finish();
    run.result.seconds = params.timed ? float(clock.Seconds()) : 0.0f;
    return 0;
}

// A run that runs out of memory writes nothing.
template <class Body>
ConversionResult Guarded(const VectorParams &params, const ConversionProgress &progress, const Body &body)
{
    Run run{params, progress, {}};
    try {
        run.result.status = body(run);
    } catch (const std::bad_alloc &) {
        // The G-code file, if begun, was removed when its writer went out of scope.
        run.result.status = -1;
    }
    if (!run.result.Written())
        run.result.seconds = 0;
    return std::move(run.result);
}

}  // namespace

namespace {

// The parameters in (0, 1) where one coordinate of the cubic with values
// a0 ... a3 turns: the roots of its derivative,
//   (a0 - 3 a1 + 3 a2 - a3) t^2 ... written as A t^2 + 2 B t + C with
//   A = d0 - 2 d1 + d2, B = d1 - d0, C = d0, d_i = a_{i+1} - a_i.
int TurningParameters(double a0, double a1, double a2, double a3, double t[2])
{
    const double d0 = a1 - a0, d1 = a2 - a1, d2 = a3 - a2;
    const double A = d0 - 2 * d1 + d2, B = d1 - d0, C = d0;
    int n = 0;
    const auto keep = [&](double r) {
        if (r > 0 && r < 1)
            t[n++] = r;
    };
    if (std::fabs(A) < 1e-12 * (std::fabs(B) + std::fabs(C))) {
        if (B != 0)
            keep(-C / (2 * B));
        return n;
    }
    const double disc = B * B - A * C;
    if (disc < 0)
        return 0;
    const double q = -(B + std::copysign(std::sqrt(disc), B));
    keep(q / A);
    if (q != 0)
        keep(C / q);
    return n;
}

double CubicAt(double a0, double a1, double a2, double a3, double t)
{
    const double u = 1 - t;
    return u * u * u * a0 + 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t * a3;
}

}  // namespace

DrawingMeasure MeasureDrawing(const SvgDrawing &drawing)
{
    DrawingMeasure m{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, int(drawing.shapes.size()),
                     int(drawing.paths.size()), 0};
    // Points that are not finite are never drawn, so they bound nothing.
    const auto include = [&m](double dx, double dy) {
        const float x = float(dx), y = float(dy);
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (x < m.minX) m.minX = x;
        if (x > m.maxX) m.maxX = x;
        if (y < m.minY) m.minY = y;
        if (y > m.maxY) m.maxY = y;
    };
    // The curve itself bounds the drawing, whatever tolerance flattens it:
    // segment ends and the points where a coordinate turns.
    for (const SvgPathSpan &path : drawing.paths) {
        const float *p = drawing.PathPoints(path);
        include(p[0], p[1]);
        for (int j = 0; j + 3 < path.pointCount; j += 3) {
            const float *s = p + 2 * j;
            include(s[6], s[7]);
            for (int axis = 0; axis < 2; ++axis) {
                double t[2];
                const int n = TurningParameters(s[axis], s[2 + axis], s[4 + axis], s[6 + axis], t);
                for (int k = 0; k < n; ++k)
                    include(CubicAt(s[0], s[2], s[4], s[6], t[k]), CubicAt(s[1], s[3], s[5], s[7], t[k]));
            }
        }
        m.pointCount += path.pointCount - 1;
    }
    return m;
}

namespace {

struct Axis {
    double origin, scale;
};

// One axis of the mapping: the box's extent onto the frame's. Without extent
// the drawing sits on the frame's middle, at `fallbackScale` (the other axis's).
Axis MapAxis(double extent, double frameStart, double frameSize, double direction, double fallbackScale)
{
    const double scale = frameSize / extent;
    if (extent > 0 && std::isfinite(scale))
        return {frameStart, scale};
    return {frameStart + direction * frameSize / 2, fallbackScale};
}

// The tolerance in mm as drawing units at `scale` mm per unit, never finer
// than float coordinates of a drawing of that `extent` can follow.
float FlattenTolerance(double toleranceMm, double scale, double extent)
{
    double t = toleranceMm / scale;
    const double finest = kFinestFlattening * extent;
    if (!(t >= finest))
        t = finest;
    return t < FLT_MAX ? float(t) : FLT_MAX;
}

float Below(double value) { const float f = float(value); return double(f) > value ? std::nextafter(f, -FLT_MAX) : f; }
float Above(double value) { const float f = float(value); return double(f) < value ? std::nextafter(f, FLT_MAX) : f; }

}  // namespace

DrawingMapping MapDrawing(const SvgDrawing &drawing, const DrawingMeasure &measure, const VectorParams &params)
{
    double left = 0, top = 0, width = 0, height = 0;
    if (drawing.hasPage) {
        left = drawing.page.left;
        top = drawing.page.top;
        width = drawing.page.width;
        height = drawing.page.height;
    } else if (measure.minX <= measure.maxX && measure.minY <= measure.maxY) {
        left = measure.minX;
        top = measure.minY;
        width = double(measure.maxX) - measure.minX;
        height = double(measure.maxY) - measure.minY;
    }
    DrawingMapping m;
    m.frameLeft = params.xOffset;
    m.frameRight = params.xOffset + float(params.width);
    m.frameTop = kMachineYReference - params.yOffset;
    m.frameBottom = kMachineYReference - params.yOffset - float(params.height);
    const double scaleX = double(params.width) / width, scaleY = double(params.height) / height;
    const bool hasX = width > 0 && std::isfinite(scaleX), hasY = height > 0 && std::isfinite(scaleY);
    const double fallback = hasX ? scaleX : hasY ? scaleY : 1.0;
    const Axis x = MapAxis(width, m.frameLeft, double(params.width), 1, fallback);
    const Axis y = MapAxis(height, m.frameTop, double(params.height), -1, fallback);
    m.originX = x.origin;
    m.scaleX = x.scale;
    m.originY = y.origin;
    m.scaleY = y.scale;
    m.unitLeft = Below(left);
    m.unitTop = Below(top);
    // The box in float, with its margin, rounded outwards: points on the
    // page's edge stay inside.
    const double extent = std::fmax(width, height);
    const double margin = kPageEdgeTolerance * extent;
    m.left = Below(left - margin);
    m.top = Below(top - margin);
    m.right = Above(left + width + margin);
    m.bottom = Above(top + height + margin);
    m.flattenTolerance = FlattenTolerance(params.tolerance, std::fmax(m.scaleX, m.scaleY),
                                          std::fmax(extent, std::fmax(std::fabs(left), std::fabs(top))));
    return m;
}

ConversionResult ConvertSvgFile(const char *svgPath, const char *gcodePath, const VectorParams &params,
                                const ConversionProgress &progress)
{
    return Guarded(params, progress, [&](Run &run) {
        const auto start = std::chrono::steady_clock::now();
        SvgDrawing drawing;
        if (!TakeRead(drawing, ReadSvgDrawing(svgPath, drawing), svgPath, run))
            return -1;
        return WriteDrawing(drawing, gcodePath, run, start);
    });
}

ConversionResult ConvertDrawing(const SvgDrawing &drawing, const char *gcodePath, const VectorParams &params,
                                const ConversionProgress &progress)
{
    return Guarded(params, progress, [&](Run &run) {
        const auto start = std::chrono::steady_clock::now();
        TakeRead(drawing, true, nullptr, run);
        return WriteDrawing(drawing, gcodePath, run, start);
    });
}

ConversionResult ConvertDrawingLayer(const SvgDrawing &drawing, const LayerFile &into, const VectorParams &params,
                                     const ConversionProgress &progress)
{
    return Guarded(params, progress, [&](Run &run) {
        run.layer = &into;
        const auto start = std::chrono::steady_clock::now();
        TakeRead(drawing, true, nullptr, run);
        return WriteDrawing(drawing, nullptr, run, start);
    });
}

void WriteLayeredFileStart(Gcode::Writer &file, const VectorParams &params)
{
    if (params.dialect.dialect == Gcode::Dialect::Grbl) {
        if (params.LaserMode())
            Gcode::Grbl::WriteLaserHeader(file, params.dialect);
        else
            Gcode::Grbl::WriteCncHeader(file, params.dialect, params.travelZ);
        return;
    }
    const DrawingMapping unused{};
    ContourWriter(file, params, unused).WritePreamble();
}

void WriteLayeredFileEnd(Gcode::Writer &file, const VectorParams &params)
{
    if (params.dialect.dialect == Gcode::Dialect::Grbl) {
        Gcode::Grbl::ModalLines lines(file);
        if (params.LaserMode())
            Gcode::Grbl::WriteLaserFooter(lines);
        else
            Gcode::Grbl::WriteCncFooter(lines, params.travelZ);
        return;
    }
    const DrawingMapping unused{};
    ContourWriter(file, params, unused).WriteEnding();
}

}  // namespace VectorCore
