#pragma once
// Parameters of the contour converter and the mapping of drawing units onto the
// machine. Units: drawing units are the reader's millimetres, machine
// coordinates are millimetres with Y upwards, feeds are mm/min.
//
// A conversion takes its parameters as one value (VectorParams): nothing of a
// conversion is process-wide, so conversions with different parameters may run
// side by side on different threads.

#include "gcode/dialect.h"
#include "gcode/motionplanner.h"
#include "vector/hatching.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// The work area's height: scene Y (downwards) is mirrored about it.
constexpr float kMachineYReference = 200.0f;

constexpr std::size_t kMaxHeaderLength = 63;

// How the paths are ordered for travel: Nearest (default) is a deterministic
// nearest-neighbour tour improved by local moves (vector/nearestorder.h); Random
// is the 30 passes of Park–Miller random 2-opt trials seeded from the clock
// (vector/pathorder.h). Both keep the document's first and last paths in place.
enum class VectorPathOrder { Nearest, Random };

// What the contour file does with the drawing's shapes: burn their outlines
// (every path, the default), hatch the areas they fill, or both (the filled
// shapes hatched, the stroked ones outlined).
enum class ContourMode { Outline, Fill, FillAndOutline };

// How outlines are cut. The defaults cut each path once, as it is drawn.
struct CuttingParams {
    ContourMode mode = ContourMode::Outline;
    HatchSettings hatch;
    // The drawing is a traced picture: all its outlines together bound one
    // even-odd area to hatch, whatever paint the drawing gives them.
    bool traced = false;
    int passes = 1;        // each outline cut this many times in a row
    double zStep = 0;      // laser: mm Z is lowered by at each further pass
    double stepDown = 0;   // CNC: mm per pass, down to the cut height (0: one pass)
    double kerf = 0;       // mm: outlines offset outwards by half of it, holes inwards
    int tabs = 0;          // bridges left on each closed outer outline
    double tabWidth = 3;   // mm along the outline
    double tabHeight = std::nan("");  // CNC: Z over a bridge (nan: half the cut height below 0, else the travel height)
    bool airAssist = false;  // M8 once the job starts, M9 at its end

    // Whether the outlines need planning in machine millimetres (cutplan.h).
    bool Planned() const
    {
        return mode != ContourMode::Outline || passes > 1 || stepDown > 0 || kerf > 0 || tabs > 0;
    }
};

struct VectorParams {
    double width = 100;   // frame width on the machine; the page's width maps onto it
    double height = 100;  // frame height; the page's height maps onto it
    float feedSpeed = 500.0f;
    float travelSpeed = 2000.0f;
    float printZ = 1.0f;        // CNC: plunge height at a path start
    float travelZ = 4.0f;       // CNC: lift height after a path
    std::int32_t printMode = 0; // 0 laser, anything else CNC
    std::string laserOnLine;    // "M106 S<power> ", empty until the power is set
    int laserPower = 0;         // the same power as a number, 0 to 255
    std::string header;         // Latin-1 bytes, at most kMaxHeaderLength
    float xOffset = 0.0f;       // the frame's top-left corner on the work area (y downwards)
    float yOffset = 0.0f;
    std::int32_t machineYmax = 200;  // recorded Y travel; the mapping keeps kMachineYReference
    std::int64_t orderSeed = 0;      // > 0: path order seeded with it instead of the clock
    Gcode::DialectOptions dialect;   // the house format unless set
    VectorPathOrder pathOrder = VectorPathOrder::Nearest;
    Gcode::MotionLimits motionLimits;  // the machine the estimate is for
    // How far, in mm on the machine, the straight moves a curve is flattened
    // into may lie from the curve (whatever units the drawing declares).
    double tolerance = 0.01;
    // Off: the file is written without timing it (the estimate is 0), for
    // benchmarks of the model's share.
    bool timed = true;
    // Where the progress and problem lines go (vectordiagnostics.h); nullptr
    // drops them.
    std::FILE *diagnostics = stdout;
    CuttingParams cutting;

    bool LaserMode() const { return printMode == 0; }
    // Sets the power and its laser-on line "M106 S<power> ".
    void SetLaserPower(int power);
    // The header as Latin-1 bytes, cut to kMaxHeaderLength characters.
    void SetHeader(const std::string &latin1Text) { header = latin1Text.substr(0, kMaxHeaderLength); }
};

// The finest flattening tolerance, as a fraction of the drawing's extent:
// finer ones lie within the rounding of float coordinates.
constexpr double kFinestFlattening = 1e-6;

// Where the drawing lands on the machine: the box (drawing units, y downwards)
// maps onto the job's frame, `width` x `height` mm whose top-left corner is
// (xOffset, 200 - yOffset):
//   X = xOffset + (px - left) * width / (right - left)
//   Y = 200 - yOffset - (py - top) * height / (bottom - top)
// A box without extent along an axis puts the drawing on the frame's middle
// line of that axis. Points outside the box are not burnt, and every written
// position is held inside the frame, so nothing leaves the frame. The box
// reaches a little past the page (kPageEdgeTolerance of svgreader.h): what the
// reader keeps on the page's edge, and what rounding puts a hair beyond it, is
// burnt on the frame's edge. Computed in double; every result of a finite
// point is finite.
struct DrawingMapping {
    float left, top, right, bottom;  // the box with its edge margin; a point on its edge is inside
    double unitLeft, unitTop;        // the page's top-left corner, in drawing units
    double scaleX, scaleY;           // mm per drawing unit
    double originX, originY;         // machine position of (unitLeft, unitTop)
    float frameLeft, frameTop, frameRight, frameBottom;  // the frame on the machine
    // The flattening tolerance in drawing units: the parameters' tolerance in
    // mm over the larger scale (never finer than kFinestFlattening of the box).
    float flattenTolerance;

    // The machine position of a drawn point, held inside the frame; false when
    // the point is outside the box or does not map to a finite position.
    bool Place(float px, float py, float &x, float &y) const
    {
        if (!InsideX(px) || !InsideY(py))
            return false;
        x = ClampX(MachineX(px));
        y = ClampY(MachineY(py));
        return std::isfinite(x) && std::isfinite(y);
    }

    float MachineX(float px) const { return float(originX + (double(px) - unitLeft) * scaleX); }
    float MachineY(float py) const { return float(originY - (double(py) - unitTop) * scaleY); }
    bool InsideX(float px) const { return px >= left && px <= right; }
    bool InsideY(float py) const { return py >= top && py <= bottom; }
    float ClampX(float x) const { return x < frameLeft ? frameLeft : x > frameRight ? frameRight : x; }
    float ClampY(float y) const { return y < frameBottom ? frameBottom : y > frameTop ? frameTop : y; }
};

// The mapping of geometry already in machine millimetres onto itself, for the
// planned outlines: held inside the frame of `mapping`.
DrawingMapping MachineMapping(const DrawingMapping &mapping);
