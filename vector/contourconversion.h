#pragma once
// The contour conversion: one SVG drawing made into a G-code file for the
// laser or the CNC spindle. A run reads the drawing (or takes it in memory),
// measures it, maps its page onto the job's frame, orders its paths for travel
// (whatever lies inside a closed path before it, containment.h) and writes
// the file in the chosen dialect, timing it as it goes. A job that asks for
// more than its outlines cut once (fill, passes, step-down, kerf, bridges)
// is planned in machine millimetres first (cutplan.h).
//
// Units: the drawing is read in the reader's units (see svgreader.h); its page
// (or, without one, the extent of its drawn geometry) is mapped onto the job's
// frame of `width` x `height` mm, as the workspace shows it (see
// DrawingMapping), so the units of the file never change the size on the
// machine. Machine coordinates are mm with the origin at the work area's
// bottom-left corner; feeds are mm/min; the estimate is in seconds.
//
// Parameters and results: every run takes its parameters as one value
// (VectorParams) and hands back what it found as another (ConversionResult);
// the functions keep no state between or during runs, so runs with different
// parameters may go on side by side on different threads (each into its own
// file). A run blocks its caller's thread. Progress lines and problems go to
// the parameters' diagnostics stream.
//
// Failure: status -1 when the SVG cannot be read (diagnostic "error: Can't
// open input <name>", output untouched) or the output cannot be created or
// fully written, and when memory runs out (no output file is left behind
// then); kTravelZNotAboveCutZ for a grbl CNC job whose travel height is not
// above its cut height. Never throws.

#include "vector/vectorparams.h"

#include "gcode/linetimer.h"
#include "gcode/writer.h"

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

// Wall-clock seconds of the phases of a run, for benchmarks.
struct VectorPhaseTimes {
    double parse = 0;    // reading the SVG (none for a drawing in memory) and measuring it
    double reorder = 0;  // the path order (nearest-neighbour tour, or the 30 random passes)
    double write = 0;    // header, path blocks, ending, closing the file
    std::int64_t trials = 0;  // random order improvement trials made (0 for the nearest order)
};

// A CNC job in the grbl dialect whose travel Z is not above its cut Z is
// refused with this status (diagnostic "error: travel Z ... is not above the
// cut Z ..."); nothing is written then.
constexpr int kTravelZNotAboveCutZ = -2;

struct ConversionResult {
    int status = -1;  // 0: the file is written; else see Failure above
    // The running time of the file written, in seconds, as the machine of the
    // motion limits runs it (gcode/jobclock.h: every line, the frame preview
    // included, the operator's pause not), read from its text as it is
    // written; 0 when nothing was written or the run was not timed.
    float seconds = 0;
    // What the SVG reader said about the drawing: why it was refused, or what
    // it left out (English sentences without the file name; see svgreader.h).
    std::vector<std::string> drawingMessages;
    VectorPhaseTimes times;
    int writeError = 0;  // the errno of a failed write of the output (ENOSPC: a full disk); 0 otherwise

    bool Written() const { return status == 0; }
};

// Called after each path is written with the paths written so far and the
// drawing's path count, on the converting thread.
using ConversionProgress = std::function<void(long written, long paths)>;

ConversionResult ConvertSvgFile(const char *svgPath, const char *gcodePath, const VectorParams &params,
                                const ConversionProgress &progress = {});
// The same for a drawing already in memory, as the reader made it (for example
// MakeTracedDrawing in vector/svgreader.h): the file written is the one
// ConvertSvgFile writes of the drawing's file, and the drawing's messages are
// the run's. The parse time is then the measuring alone.
ConversionResult ConvertDrawing(const SvgDrawing &drawing, const char *gcodePath, const VectorParams &params,
                                const ConversionProgress &progress = {});

// Layers: a job of several artworks is one file in which each artwork's
// paths follow the others'. The job opens the file, writes its start and end
// (WriteLayeredFileStart, WriteLayeredFileEnd, or those of another converter)
// and lets each drawing write its part (ConvertDrawingLayer): the travel to
// its frame's first corner in grbl, then its path blocks, without the
// preamble and the ending its own file would have. The timer (none: not
// timed) reads every line the part writes as text or is told them directly,
// as in a file of one drawing; the file's reader is off when a part returns.
// The result's seconds are 0 (the job's clock holds the time), its status as
// above but for file errors, which the job's Close reports.
struct LayerFile {
    Gcode::Writer *file = nullptr;
    Gcode::LineTimer *timer = nullptr;
};
ConversionResult ConvertDrawingLayer(const SvgDrawing &drawing, const LayerFile &into, const VectorParams &params,
                                     const ConversionProgress &progress = {});
// What a file of one drawing writes before its first path block (the house
// format's homing, frame preview of the parameters' frame and pause; grbl's
// header lines) and after its last one, for the frame and the mode of
// `params`. The caller times them (the file's reader).
void WriteLayeredFileStart(Gcode::Writer &file, const VectorParams &params);
void WriteLayeredFileEnd(Gcode::Writer &file, const VectorParams &params);

}  // namespace VectorCore
