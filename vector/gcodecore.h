#pragma once
// Contour G-code core: converts one SVG drawing into a G-code file for the laser
// or the CNC spindle, over one process-wide parameter set.
//
// Units: the drawing is read in the reader's units (see svgreader.h); its page
// (or, without one, the extent of its drawn geometry) is mapped onto the job's
// frame of `width` x `height` mm, as the workspace shows it (see
// DrawingMapping), so the units of the file never change the size on the
// machine. Machine coordinates are mm with the origin at the work area's
// bottom-left corner; feeds are mm/min; the estimate is in seconds.
//
// State: the parameters keep their values from run to run and change only
// through the setters below; the estimate accumulates over runs until
// TakeEstimatedTime. Only one run at a time (a second, nested call fails with
// -1); the setters must not be called during a run. Runs on the caller's thread
// and blocks it. Progress and problems go to standard output.
//
// Dialect: the house format, or grbl (gcode/dialect.h) after SetVectorDialect.
//
// Failure: -1 when the SVG cannot be read (diagnostic "error: Can't open input
// <name>", output untouched) or the output cannot be created or fully written
// (no output file is left behind). Never throws.

#include "gcode/motionplanner.h"
#include "vector/vectorparams.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SvgDrawing;

namespace VectorCore {

// Measurements of one drawing: the bounds of its drawn geometry (the path start
// points and the flattened points the writer draws; control points off the
// curve do not count) and the counts; point count = sum over paths of
// (points - 1). A drawing without paths has the bounds (FLT_MAX, FLT_MAX,
// -FLT_MAX, -FLT_MAX).
struct DrawingMeasure {
    float minX, minY, maxX, maxY;
    int shapeCount;
    int pathCount;
    long pointCount;
};

DrawingMeasure MeasureDrawing(const SvgDrawing &drawing);

// The mapping of the drawing's page onto the frame the parameters give; a
// drawing without a page maps its drawn bounds instead.
DrawingMapping MapDrawing(const SvgDrawing &drawing, const DrawingMeasure &measure, const VectorParams &params);

// Wall-clock seconds of the phases of the last run, for benchmarks.
struct VectorPhaseTimes {
    double parse = 0;    // reading the SVG (none for a drawing in memory) and measuring it
    double reorder = 0;  // the path order (nearest-neighbour tour, or the 30 random passes)
    double write = 0;    // header, path blocks, ending, closing the file
    std::int64_t trials = 0;  // random order improvement trials made (0 for the nearest order)
};

// A CNC job in the grbl dialect whose travel Z is not above its cut Z is
// refused with this result (diagnostic "error: travel Z ... is not above the
// cut Z ..."); nothing is written then.
constexpr int kTravelZNotAboveCutZ = -2;

int GenerateVectorGcode(const char *svgPath, const char *gcodePath);
int GenerateVectorGcode(const char *svgPath, const char *gcodePath, VectorPhaseTimes *times);
// The same for a drawing already in memory, as the reader made it (for example
// MakeTracedDrawing in vector/svgreader.h): the file written is the one
// GenerateVectorGcode writes of the drawing's file, and the drawing's messages
// are the run's. The parse time is then the measuring alone.
int GenerateVectorGcodeFromDrawing(const SvgDrawing &drawing, const char *gcodePath,
                                   VectorPhaseTimes *times = nullptr);

// The running time of the files written since the last call, in seconds, as
// the machine of the motion limits runs them (gcode/jobclock.h: every line,
// the frame preview included, the operator's pause not), read from their text
// as it is written; resets it to 0.
float TakeEstimatedTime();
// The machine the estimate is for (default: Gcode::MotionLimits()).
void SetVectorMotionLimits(const Gcode::MotionLimits &limits);
// Off: runs write without timing them (the estimate stays 0), for benchmarks
// of the model's share. On by default.
void SetVectorTimed(bool timed);

// What the SVG reader said about the drawing of the last run: why it was
// refused, or what it left out (English sentences without the file name; see
// svgreader.h). Empty when it had nothing to say.
const std::vector<std::string> &LastDrawingMessages();

void SetVectorWidth(std::int32_t width);
void SetVectorHeight(std::int32_t height);
void SetVectorFeedSpeed(float feed);
void SetVectorTravelSpeed(float travel);
void SetVectorPrintZ(float z);
void SetVectorTravelZ(float z);
void SetVectorPrintMode(std::int32_t mode);
void SetVectorLaserPower(int power);  // laser-on line "M106 S<power> "
void SetVectorHeader(const std::string &latin1Text);  // replaces the header, cut to 63 characters
void SetVectorXOffset(float x);
void SetVectorYOffset(float y);
void SetVectorMachineYmax(std::int32_t ymax);
void SetVectorDialect(const Gcode::DialectOptions &options);  // the house format by default

// Seeds the random path order with `seed` (> 0) instead of the clock, so that
// two runs of one drawing give the same file; 0 goes back to the clock. For
// tests.
void SetVectorOrderSeed(std::int64_t seed);

// Called after each path is written with the paths written so far and the
// drawing's path count, on the converting thread; an empty function (the
// start value) reports nothing. Like the parameters, not to be changed during
// a run.
void SetVectorProgress(std::function<void(long written, long paths)> progress);

// How the paths are ordered for travel: Nearest (default) is a deterministic
// nearest-neighbour tour improved by local moves (vector/nearestorder.h); Random
// is the 30 passes of Park–Miller random 2-opt trials seeded from the clock
// (vector/pathorder.h). Both keep the document's first and last paths in place.
enum class VectorPathOrder { Nearest, Random };
void SetVectorPathOrder(VectorPathOrder order);

const VectorParams &VectorCoreParams();

}  // namespace VectorCore
