#include "vector/gcodecore.h"

#include "gcode/linetimer.h"

#include "gcode/writer.h"
#include "vector/contourwriter.h"
#include "vector/flatten.h"
#include "vector/grblcontourwriter.h"
#include "vector/nearestorder.h"
#include "vector/pathorder.h"
#include "vector/segmenttable.h"
#include "vector/svgreader.h"
#include "vector/vectordiagnostics.h"

#include <atomic>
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

VectorParams g_params;
VectorPathOrder g_pathOrder = VectorPathOrder::Nearest;
float g_estimatedTime = 0.0f;
std::vector<std::string> g_drawingMessages;
Gcode::MotionLimits g_motionLimits;
bool g_timed = true;
std::atomic<bool> g_running{false};
std::function<void(long, long)> g_progress;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class RunGuard {
public:
    RunGuard() : acquired_(!g_running.exchange(true)) {}
    ~RunGuard()
    {
        if (acquired_)
            g_running = false;
    }
    bool Acquired() const { return acquired_; }

private:
    bool acquired_;
};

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

void ImproveOrderPasses(SegmentTable &table, ParkMillerRandom &random)
{
    PrintReorderStart();
    const int n = int(table.order.size());
    for (int pass = 0; pass < kOrderPasses; ++pass) {
        ImproveOrder(table.order.data(), n, table.starts.data(), random);
        PrintReorderPass(pass);
    }
    PrintReorderEnd();
}

// The file after its opening: preamble, segment table and path order, header,
// path blocks and ending, through either dialect's writer. `writeStart` is
// when the path blocks began, for the benchmarks' times.
template <class PathWriter>
void WriteFile(PathWriter &&writer, const SvgDrawing &drawing, const DrawingMeasure &measure,
               ParkMillerRandom &random, VectorPhaseTimes *times,
               std::chrono::steady_clock::time_point &writeStart)
{
    writer.WritePreamble();
    PrintDiagnosticInts("paths ", measure.pathCount, " points ", measure.pointCount);

    SegmentTable table;
    BuildSegmentTable(drawing, table);
    PrintDiagnosticInts("total paths ", measure.pathCount, ", total points ", long(table.records.size()));

    const auto start = std::chrono::steady_clock::now();
    if (g_pathOrder == VectorPathOrder::Nearest) {
        PrintReorderStart();
        NearestNeighbourOrder(table);
        PrintReorderEnd();
    } else {
        ImproveOrderPasses(table, random);
    }
    if (times) {
        times->reorder = SecondsSince(start);
        times->trials = g_pathOrder == VectorPathOrder::Nearest ? 0 : kOrderPasses * TrialsPerPass(measure.pathCount);
    }

    writeStart = std::chrono::steady_clock::now();
    writer.WriteHeader();
    const std::size_t pathCount = table.order.size();
    for (std::size_t k = 0; k < pathCount; ++k) {
        // The improved order visits the table out of place: ask for the next
        // path's first records while this one is written.
        if (k + 1 < pathCount)
            PrefetchPath(table, table.order[k + 1]);
        writer.WritePath(table, table.order[k]);
        if (g_progress)
            g_progress(long(k + 1), long(pathCount));
    }
    writer.WriteEnding();
}

// The drawing's messages are the run's; false when the drawing was not read.
bool TakeRead(const SvgDrawing &drawing, bool read, const char *svgPath)
{
    g_drawingMessages = drawing.messages;
    for (const std::string &message : drawing.messages)
        PrintDiagnostic(message.c_str());
    if (!read)
        PrintCantOpen(svgPath);
    return read;
}

// Everything after the read: measure, mapping, order, write and estimate.
// `start` is when the read began, for the parse time.
int ConvertDrawing(const SvgDrawing &drawing, const char *gcodePath, VectorPhaseTimes *times,
                   std::chrono::steady_clock::time_point start)
{
    const DrawingMeasure measure = MeasureDrawing(drawing);
    PrintDiagnosticInts("shapes ", measure.shapeCount);
    PrintBounds(measure.minX, measure.minY, measure.maxX, measure.maxY);
    const DrawingMapping mapping = MapDrawing(drawing, measure, g_params);
    if (times)
        times->parse = SecondsSince(start);

    ParkMillerRandom random;
    random.SeedFromTime(g_params.orderSeed > 0 ? g_params.orderSeed : std::int64_t(std::time(nullptr)));
    random.Next();
    random.Next();

    if (g_params.dialect.dialect == Gcode::Dialect::Grbl && !g_params.LaserMode()
        && !Gcode::Grbl::TravelAboveCut(g_params.printZ, g_params.travelZ)) {
        PrintTravelBelowCut(g_params.travelZ, g_params.printZ);
        return kTravelZNotAboveCutZ;
    }
    Gcode::Writer file;
    if (!ClearOutputPath(gcodePath) || !file.Open(gcodePath))
        return -1;
    // The job is timed by the motion model as its text goes to the file.
    Gcode::JobClock clock(g_motionLimits);
    Gcode::LineTimer timer(clock);
    if (g_timed)
        file.SetReader(&timer);
    std::chrono::steady_clock::time_point writeStart;
    if (g_params.dialect.dialect == Gcode::Dialect::Grbl)
        WriteFile(GrblContourWriter(file, g_params, mapping, g_timed ? &timer : nullptr), drawing,
                  measure, random, times, writeStart);
    else
        WriteFile(ContourWriter(file, g_params, mapping, g_timed ? &timer : nullptr), drawing, measure,
                  random, times, writeStart);
    if (!file.Close()) {
        file.Discard();
        return -1;
    }
    if (times)
        times->write = SecondsSince(writeStart);
    timer.Finish();
    g_estimatedTime += g_timed ? float(clock.Seconds()) : 0.0f;
    return 0;
}

int Convert(const char *svgPath, const char *gcodePath, VectorPhaseTimes *times)
{
    const auto start = std::chrono::steady_clock::now();
    SvgDrawing drawing;
    if (!TakeRead(drawing, ReadSvgDrawing(svgPath, drawing), svgPath))
        return -1;
    return ConvertDrawing(drawing, gcodePath, times, start);
}

int ConvertInMemory(const SvgDrawing &drawing, const char *gcodePath, VectorPhaseTimes *times)
{
    const auto start = std::chrono::steady_clock::now();
    TakeRead(drawing, true, nullptr);
    return ConvertDrawing(drawing, gcodePath, times, start);
}

// One run at a time; a run that runs out of memory writes nothing.
template <class Run>
int Guarded(const Run &run)
{
    RunGuard guard;
    if (!guard.Acquired())
        return -1;
    g_drawingMessages.clear();
    try {
        return run();
    } catch (const std::bad_alloc &) {
        // The G-code file, if begun, was removed when its writer went out of scope.
        return -1;
    }
}

}  // namespace

DrawingMeasure MeasureDrawing(const SvgDrawing &drawing)
{
    DrawingMeasure m{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, int(drawing.shapes.size()),
                     int(drawing.paths.size()), 0};
    // Points that are not finite are never drawn, so they bound nothing.
    const auto include = [&m](float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (x < m.minX) m.minX = x;
        if (x > m.maxX) m.maxX = x;
        if (y < m.minY) m.minY = y;
        if (y > m.maxY) m.maxY = y;
    };
    // The writer's own flattening, so the bounds hold exactly the points it draws.
    auto buffer = std::make_unique<FlattenBuffer>();
    const QuietDiagnostics quiet;
    for (const SvgPathSpan &path : drawing.paths) {
        const float *p = drawing.PathPoints(path);
        include(p[0], p[1]);
        for (int j = 0; j + 3 < path.pointCount; j += 3) {
            const float *s = p + 2 * j;
            buffer->count = 0;
            FlattenCubic(*buffer, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], kFlattenTolerance, 0);
            for (int i = 0; i < buffer->count; ++i)
                include(buffer->points[i].x, buffer->points[i].y);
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
    // The box in float, rounded outwards: points on the page's edge stay inside.
    m.left = Below(left);
    m.top = Below(top);
    m.right = Above(left + width);
    m.bottom = Above(top + height);
    return m;
}

int GenerateVectorGcode(const char *svgPath, const char *gcodePath)
{
    return GenerateVectorGcode(svgPath, gcodePath, nullptr);
}

int GenerateVectorGcode(const char *svgPath, const char *gcodePath, VectorPhaseTimes *times)
{
    return Guarded([&] { return Convert(svgPath, gcodePath, times); });
}

int GenerateVectorGcodeFromDrawing(const SvgDrawing &drawing, const char *gcodePath, VectorPhaseTimes *times)
{
    return Guarded([&] { return ConvertInMemory(drawing, gcodePath, times); });
}

float TakeEstimatedTime()
{
    const float t = g_estimatedTime;
    g_estimatedTime = 0.0f;
    return t;
}

const std::vector<std::string> &LastDrawingMessages() { return g_drawingMessages; }

void SetVectorWidth(std::int32_t width) { g_params.width = width; }
void SetVectorHeight(std::int32_t height) { g_params.height = height; }
void SetVectorFeedSpeed(float feed) { g_params.feedSpeed = feed; }
void SetVectorTravelSpeed(float travel) { g_params.travelSpeed = travel; }
void SetVectorPrintZ(float z) { g_params.printZ = z; }
void SetVectorTravelZ(float z) { g_params.travelZ = z; }
void SetVectorPrintMode(std::int32_t mode) { g_params.printMode = mode; }

void SetVectorMotionLimits(const Gcode::MotionLimits &limits) { g_motionLimits = limits; }

void SetVectorTimed(bool timed) { g_timed = timed; }

void SetVectorDialect(const Gcode::DialectOptions &options) { g_params.dialect = options; }

void SetVectorLaserPower(int power)
{
    g_params.laserPower = power;
    char text[GcodeNumbers::kMaxNumberChars + 8] = "M106 S";
    char *end = GcodeNumbers::FormatInteger(text + 6, power);
    *end++ = ' ';
    g_params.laserOnLine.assign(text, end);
}

void SetVectorHeader(const std::string &latin1Text) { g_params.header = latin1Text.substr(0, kMaxHeaderLength); }
void SetVectorXOffset(float x) { g_params.xOffset = x; }
void SetVectorYOffset(float y) { g_params.yOffset = y; }
void SetVectorMachineYmax(std::int32_t ymax) { g_params.machineYmax = ymax; }
void SetVectorOrderSeed(std::int64_t seed) { g_params.orderSeed = seed; }
void SetVectorPathOrder(VectorPathOrder order) { g_pathOrder = order; }

void SetVectorProgress(std::function<void(long written, long paths)> progress) { g_progress = std::move(progress); }

const VectorParams &VectorCoreParams() { return g_params; }

}  // namespace VectorCore
