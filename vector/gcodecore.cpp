#include "vector/gcodecore.h"

#include "vector/contourwriter.h"
#include "vector/grblcontourwriter.h"
#include "gcode/writer.h"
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
#include <new>

namespace VectorCore {
namespace {

constexpr int kOrderPasses = 30;

VectorParams g_params;
VectorPathOrder g_pathOrder = VectorPathOrder::Nearest;
float g_estimatedTime = 0.0f;
Gcode::EstimatorFactory g_newEstimator = Gcode::NewTrapezoidEstimator;
std::atomic<bool> g_running{false};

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

    auto start = std::chrono::steady_clock::now();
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
    }
    writer.WriteEnding();
}

int Convert(const char *svgPath, const char *gcodePath, VectorPhaseTimes *times)
{
    auto start = std::chrono::steady_clock::now();
    SvgDrawing drawing;
    if (!ReadSvgDrawing(svgPath, drawing)) {
        PrintCantOpen(svgPath);
        return -1;
    }
    const DrawingMeasure measure = MeasureDrawing(drawing);
    PrintDiagnosticInts("shapes ", measure.shapeCount);
    PrintBounds(measure.minX, measure.minY, measure.maxX, measure.maxY);
    const DrawingMapping mapping{measure.minX, measure.minY, measure.maxX, measure.maxY,
                                 DrawingScale(measure, g_params), g_params.xOffset, g_params.yOffset,
                                 float(g_params.height)};
    if (times)
        times->parse = SecondsSince(start);

    ParkMillerRandom random;
    random.SeedFromTime(std::int64_t(std::time(nullptr)));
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
    const std::unique_ptr<Gcode::MoveEstimator> estimate = g_newEstimator();
    std::chrono::steady_clock::time_point writeStart;
    if (g_params.dialect.dialect == Gcode::Dialect::Grbl)
        WriteFile(GrblContourWriter(file, g_params, mapping, *estimate), drawing, measure, random, times, writeStart);
    else
        WriteFile(ContourWriter(file, g_params, mapping, *estimate), drawing, measure, random, times, writeStart);
    if (!file.Close()) {
        file.Discard();
        return -1;
    }
    if (times)
        times->write = SecondsSince(writeStart);
    g_estimatedTime += estimate->Seconds();
    return 0;
}

}  // namespace

DrawingMeasure MeasureDrawing(const SvgDrawing &drawing)
{
    DrawingMeasure m{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, int(drawing.shapes.size()),
                     int(drawing.paths.size()), 0};
    for (const SvgPathSpan &path : drawing.paths) {
        const float *p = drawing.PathPoints(path);
        for (int i = 0; i < path.pointCount; ++i) {
            const float x = p[2 * i], y = p[2 * i + 1];
            if (x < m.minX) m.minX = x;
            if (x > m.maxX) m.maxX = x;
            if (y < m.minY) m.minY = y;
            if (y > m.maxY) m.maxY = y;
        }
        m.pointCount += path.pointCount - 1;
    }
    return m;
}

float DrawingScale(const DrawingMeasure &measure, const VectorParams &params)
{
    const float rangeX = std::fabs(measure.maxX - measure.minX);
    const float scale = float(params.width) / rangeX;
    if (rangeX > 0.0f && std::isfinite(scale))
        return scale;
    const float rangeY = std::fabs(measure.maxY - measure.minY);
    const float scaleY = float(params.height) / rangeY;
    if (rangeY > 0.0f && std::isfinite(scaleY))
        return scaleY;
    return 1.0f;
}

int GenerateVectorGcode(const char *svgPath, const char *gcodePath)
{
    return GenerateVectorGcode(svgPath, gcodePath, nullptr);
}

int GenerateVectorGcode(const char *svgPath, const char *gcodePath, VectorPhaseTimes *times)
{
    RunGuard guard;
    if (!guard.Acquired())
        return -1;
    try {
        return Convert(svgPath, gcodePath, times);
    } catch (const std::bad_alloc &) {
        // The G-code file, if begun, was removed when its writer went out of scope.
        return -1;
    }
}

float TakeEstimatedTime()
{
    const float t = g_estimatedTime;
    g_estimatedTime = 0.0f;
    return t;
}

void SetVectorWidth(std::int32_t width) { g_params.width = width; }
void SetVectorHeight(std::int32_t height) { g_params.height = height; }
void SetVectorFeedSpeed(float feed) { g_params.feedSpeed = feed; }
void SetVectorTravelSpeed(float travel) { g_params.travelSpeed = travel; }
void SetVectorPrintZ(float z) { g_params.printZ = z; }
void SetVectorTravelZ(float z) { g_params.travelZ = z; }
void SetVectorPrintMode(std::int32_t mode) { g_params.printMode = mode; }

void SetEstimator(Gcode::EstimatorFactory factory)
{
    g_newEstimator = factory ? std::move(factory) : Gcode::EstimatorFactory(Gcode::NewTrapezoidEstimator);
}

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
void SetVectorPathOrder(VectorPathOrder order) { g_pathOrder = order; }

const VectorParams &VectorCoreParams() { return g_params; }

}  // namespace VectorCore
