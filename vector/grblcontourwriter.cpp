#include "vector/grblcontourwriter.h"

#include "vector/vectordiagnostics.h"

#include <algorithm>
#include <cmath>

namespace {

// The value a reader takes from a number as the dialect writes it.
double GrblValue(double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    return Gcode::NumberValue(text, std::size_t(Gcode::Grbl::FormatNumber(text, value) - text));
}

// The same for a float's coordinate, quickly: a float times 1000 is exact in
// double, the text rounds it half to even as nearbyint does, the division
// rounds to nearest as the reader does, and "-0" is written as "0".
double CoordinateValue(double floatValue) { return std::nearbyint(floatValue * 1000.0) / 1000.0 + 0.0; }

}  // namespace

GrblContourWriter::GrblContourWriter(Gcode::Writer &file, const VectorParams &params,
                                     const DrawingMapping &mapping, Gcode::LineTimer *timer)
    : file_(file),
      lines_(file),
      params_(params),
      mapping_(mapping),
      laserS_(Gcode::Grbl::ScaledS(params.laserPower, params.dialect.maxS)),
      timer_(timer),
      feedValue_(GrblValue(params.feedSpeed)),
      printZValue_(GrblValue(params.printZ)),
      travelZValue_(GrblValue(params.travelZ)),
      modalX_(params.xOffset),
      modalY_(double(kMachineYReference) - params.yOffset)
{
}

void GrblContourWriter::WritePreamble()
{
    const double left = params_.xOffset;
    const double top = double(kMachineYReference) - params_.yOffset;
    if (params_.LaserMode()) {
        Gcode::Grbl::WriteLaserHeader(file_, params_.dialect);
        lines_.Travel(left, top);
    } else {
        Gcode::Grbl::WriteCncHeader(file_, params_.dialect, params_.travelZ);
        Gcode::Grbl::WriteCncSpindleStart(lines_, left, top, params_.dialect.maxS);
    }
    if (params_.cutting.airAssist)
        lines_.Line("M8");
}

void GrblContourWriter::WriteLayerStart()
{
    if (timer_)
        file_.SetReader(timer_);
    const double left = params_.xOffset;
    const double top = double(kMachineYReference) - params_.yOffset;
    if (params_.LaserMode())
        lines_.Travel(left, top);
    else
        Gcode::Grbl::WriteCncSpindleStart(lines_, left, top, params_.dialect.maxS);
    if (params_.cutting.airAssist)
        lines_.Line("M8");
}

// The preamble ends at (left, top): ModalLines holds that point.
// The lines after the header are told to the clock directly when the header
// changed none of what the clock and the reader hold.
void GrblContourWriter::WriteHeader()
{
    if (!timer_) {
        file_.Text(params_.header);
        return;
    }
    file_.SetReader(timer_);  // the preamble reaches the reader
    Gcode::JobClock &clock = timer_->Clock();
    const Gcode::Point3 at = clock.Position();
    const double feed = clock.ModalFeed();
    const Gcode::SpindleState state = clock.State();
    const bool laserMode = clock.LaserMode();
    const int motion = timer_->Motion();
    file_.Text(params_.header);
    file_.SetReader(nullptr);
    const bool unchanged = at == clock.Position() && feed == clock.ModalFeed() && state == clock.State()
                           && laserMode == clock.LaserMode() && motion == timer_->Motion() && !timer_->Pending()
                           && timer_->AbsoluteMillimetres();
    const bool plain = feedValue_ > 0.0 && std::isfinite(feedValue_) && std::isfinite(printZValue_)
                       && std::isfinite(travelZValue_);
    if (unchanged && plain) {
        clock_ = &clock;
        motion_ = motion;
    } else {
        file_.SetReader(timer_);
    }
}

// "M5", the lift (CNC) and "G0 X0 Y0".
void GrblContourWriter::WriteLayerEnd()
{
    FocusTo(0);
    if (params_.cutting.airAssist)
        lines_.Line("M9");
}

void GrblContourWriter::WriteEnding()
{
    WriteLayerEnd();
    if (params_.LaserMode())
        Gcode::Grbl::WriteLaserFooter(lines_);
    else
        Gcode::Grbl::WriteCncFooter(lines_, params_.travelZ);
    if (!clock_)
        return;
    clock_->LaserOff();
    if (!params_.LaserMode())
        RapidToClock({clock_->Position()[0], clock_->Position()[1], travelZValue_});
    RapidToClock({0.0, 0.0, clock_->Position()[2]});
}

// With constant power (M3) in laser mode the firmware stops where the program
// turns from G1 to G0, as the reader has it.
void GrblContourWriter::RapidToClock(const Gcode::Point3 &target)
{
    if (clock_->LaserMode() && clock_->State() == Gcode::SpindleState::Clockwise && motion_ != 0)
        clock_->WaitForMotion();
    clock_->Rapid(target);
    motion_ = 0;
}

void GrblContourWriter::LinearToClock(const Gcode::Point3 &target)
{
    clock_->Linear(target);
    motion_ = 1;
}

bool GrblContourWriter::Moves(double x, double y)
{
    if (x == modalX_ && y == modalY_)
        return false;
    modalX_ = x;
    modalY_ = y;
    return true;
}

void GrblContourWriter::TravelTo(double x, double y)
{
    lines_.Travel(x, y);
    if (clock_ && Moves(x, y))
        RapidToClock({CoordinateValue(x), CoordinateValue(y), clock_->Position()[2]});
}

// The line's F (and S) words are told whether written or left out: left out,
// they equal what the clock holds.
void GrblContourWriter::DrawTo(double x, double y)
{
    if (params_.LaserMode())
        lines_.Cut(x, y, laserS_, params_.feedSpeed);
    else
        lines_.Feed(x, y, params_.feedSpeed);
    if (!clock_ || !Moves(x, y))
        return;
    clock_->Feed(feedValue_);
    if (params_.LaserMode())
        clock_->SpindleSpeed(laserS_, true);
    LinearToClock({CoordinateValue(x), CoordinateValue(y), clock_->Position()[2]});
}

void GrblContourWriter::WriteSegments(SegmentTable &table, std::size_t r, int pathIndex)
{
    const std::size_t recordCount = table.records.size();
    const float tolerance = mapping_.flattenTolerance;
    for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r) {
        SegmentRecord &s = table.records[r];
        flatten_.count = 0;
        FlattenCubic(flatten_, s.x0, s.y0, s.c1x, s.c1y, s.c2x, s.c2y, s.x1, s.y1, tolerance, 0);
        if (flatten_.overflowed) {
            PrintDiagnostic(params_.diagnostics, "!bez count");
            flatten_.overflowed = false;
        }
        for (int i = 0; i < flatten_.count; ++i) {
            const float px = flatten_.points[i].x, py = flatten_.points[i].y;
            if (!mapping_.InsideX(px) || std::isnan(px)) {
                PrintSkippedPoint(params_.diagnostics, px, mapping_.left);
                continue;
            }
            if (!mapping_.InsideY(py)) {
                PrintSkippedPointY(params_.diagnostics, i);
                continue;
            }
            const float x = mapping_.ClampX(mapping_.MachineX(px));
            const float y = mapping_.ClampY(mapping_.MachineY(py));
            if (!std::isfinite(x) || !std::isfinite(y)) {
                PrintSkippedPoint(params_.diagnostics, px, mapping_.left);
                continue;
            }
            DrawTo(x, y);
        }
        s.pathIndex = -1;
    }
}

void GrblContourWriter::WritePath(SegmentTable &table, int pathIndex)
{
    std::size_t r = 0;
    float x0 = 0, y0 = 0;
    if (!LocatePathStart(table, pathIndex, mapping_, r, x0, y0))
        return;
    const SegmentRecord &first = table.records[r];
    const bool closed = first.closed != 0;

    const PathCut *cut = table.cuts.empty() ? nullptr : &table.cuts[std::size_t(pathIndex)];
    if (params_.LaserMode() && cut)
        FocusTo(cut->zOffset);
    TravelTo(x0, y0);
    if (!params_.LaserMode()) {
        const float cutZ = cut && std::isfinite(cut->cutZ) ? cut->cutZ : params_.printZ;
        lines_.FeedZ(cutZ, params_.feedSpeed);
        if (clock_) {
            clock_->Feed(feedValue_);
            LinearToClock({clock_->Position()[0], clock_->Position()[1], cutZ == params_.printZ ? printZValue_ : GrblValue(cutZ)});
        }
    }
    WriteSegments(table, r, pathIndex);
    if (closed)
        DrawTo(x0, y0);
    if (!params_.LaserMode()) {
        const float liftZ = cut && std::isfinite(cut->liftZ) ? cut->liftZ : params_.travelZ;
        lines_.TravelZ(liftZ);
        if (clock_)
            RapidToClock({clock_->Position()[0], clock_->Position()[1],
                          liftZ == params_.travelZ ? travelZValue_ : GrblValue(liftZ)});
    }
}

void GrblContourWriter::FocusTo(float z)
{
    if (z == focusZ_)
        return;
    focusZ_ = z;
    lines_.TravelZ(z);
    if (clock_)
        RapidToClock({clock_->Position()[0], clock_->Position()[1], GrblValue(z)});
}
