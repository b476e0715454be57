#include "vector/contourwriter.h"

#include "vector/vectordiagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace GcodeNumbers;

namespace {

// Longest move line: three numbers and their words, with scratch past the end.
constexpr std::size_t kMaxMoveLineBytes = 3 * kMaxNumberChars + 32;

std::string FixedText(float value, int decimals)
{
    char text[kMaxNumberChars];
    return std::string(text, FormatFixedHalfEven(text, double(value), decimals));
}

char *Put(char *out, const char *text, std::size_t n)
{
    std::memcpy(out, text, n);
    return out + n;
}

// "G1 X%.1f Y%.1f Z%.3f " and its line end, from packed numbers.
inline char *StoreMoveLine(char *out, const PackedText &x, const PackedText &y, const PackedText &z)
{
    out = Put(out, "G1 X", 4);
    out = StorePacked(out, x);
    out = Put(out, " Y", 2);
    out = StorePacked(out, y);
    out = Put(out, " Z", 2);
    out = StorePacked(out, z);
    return Put(out, " \n", 2);
}

// The same line for any values.
char *ComposeMoveLine(char *out, float x, float y, float z)
{
    out = Put(out, "G1 X", 4);
    out = FormatFixedHalfEven(out, double(x), 1);
    out = Put(out, " Y", 2);
    out = FormatFixedHalfEven(out, double(y), 1);
    out = Put(out, " Z", 2);
    out = FormatFixedHalfEven(out, double(z), 3);
    return Put(out, " \n", 2);
}

// The value a reader takes from `value` written with 1, 3 or 4 decimals
// (scale 10^decimals): a float times 10^4 is exact in double, and both the text
// ("%.Nf", half to even) and the division round to nearest, ties to even.
double WrittenValue(float value, double scale) { return std::nearbyint(double(value) * scale) / scale; }

double TextValue(const std::string &text) { return Gcode::NumberValue(text.data(), text.size()); }

// The counter's sum is formed in double and kept as float.
void AddToZCounter(float &zCounter) { zCounter = float(double(zCounter) + 0.001); }

}  // namespace

ContourWriter::ContourWriter(Gcode::Writer &file, const VectorParams &params, const DrawingMapping &mapping,
                             Gcode::LineTimer *timer)
    : file_(file),
      params_(params),
      mapping_(mapping),
      timer_(timer)
{
    const std::string feedLine = "G1 F" + FixedText(params.feedSpeed, 1) + " \n";
    const std::string travel = FixedText(params.travelSpeed, 1);
    pointPrefix_.Assign(params.laserOnLine + '\n');
    pointSuffix_.Assign(feedLine);
    startTravel_.Assign(" F" + travel + '\n');
    if (params.LaserMode()) {
        startLines_.Assign(params.laserOnLine + '\n' + feedLine);
        endLines_.Assign("M107\nG0 F" + travel + " \n");
    } else {
        startLines_.Assign("M106 S255\nG4 P0.5\n" + feedLine + "G1 Z" + FixedText(params.printZ, 1) + " \n");
        endLines_.Assign("M107\nG0 Z" + FixedText(params.travelZ, 1) + " F" + travel + '\n');
    }
    pointBytes_ = pointPrefix_.Room() + 2 * kMaxMoveLineBytes + pointSuffix_.Room();

    // "M106 S<integer> ", or empty while no power was set.
    const std::string &laserOn = params.laserOnLine;
    pointLaser_ = !laserOn.empty();
    const std::size_t prefix = std::strlen("M106 S");
    const bool integer = laserOn.size() > prefix + 1 && laserOn.compare(0, prefix, "M106 S") == 0
                         && laserOn.back() == ' '
                         && laserOn.find_first_not_of("-0123456789", prefix) == laserOn.size() - 1;
    if (pointLaser_)
        powerValue_ = integer ? TextValue(laserOn.substr(prefix, laserOn.size() - prefix - 1)) : std::nan("");
    feedValue_ = TextValue(FixedText(params.feedSpeed, 1));
    travelValue_ = TextValue(travel);
    printZValue_ = TextValue(FixedText(params.printZ, 1));
    travelZValue_ = TextValue(FixedText(params.travelZ, 1));
}

// The lines after the header are told to the clock directly when they read as
// plain numbers in the modes the reader is in; otherwise the reader stays.
void ContourWriter::TimeDirectlyFromHere()
{
    if (!timer_)
        return;
    file_.SetReader(nullptr);
    // A negative feed or power, or "G1 F0", makes the reader refuse the line.
    const bool plain = powerValue_ >= 0.0 && feedValue_ > 0.0 && travelValue_ >= 0.0 && std::isfinite(powerValue_)
                       && std::isfinite(feedValue_) && std::isfinite(travelValue_) && std::isfinite(printZValue_)
                       && std::isfinite(travelZValue_);
    if (plain && !timer_->Pending() && timer_->AbsoluteMillimetres())
        clock_ = &timer_->Clock();
    else
        file_.SetReader(timer_);
}

void ContourWriter::RepeatedText::Assign(const std::string &lines)
{
    text = lines;
    std::memcpy(blocks, lines.data(), std::min(lines.size(), kShort));
}

void ContourWriter::WriteXY(const char *command, float x, float y, int decimals, const char *tail)
{
    file_.Text(command);
    file_.Text(" X");
    file_.Fixed(x, decimals);
    file_.Text(" Y");
    file_.Fixed(y, decimals);
    file_.Line(tail);
}

void ContourWriter::WriteFrameOnce()
{
    const float left = params_.xOffset;
    const float right = params_.xOffset + float(params_.width);
    const float top = kMachineYReference - params_.yOffset;
    const float bottom = kMachineYReference - params_.yOffset - float(params_.height);
    WriteXY("G0", left, top, 2, " F4600");
    file_.Line("M106 S5 ");
    WriteXY("G0", right, top, 2, " ");
    WriteXY("G0", right, bottom, 2, " ");
    WriteXY("G0", left, bottom, 2, " ");
    WriteXY("G0", left, top, 2, " ");
}

void ContourWriter::WritePreamble()
{
    file_.Line("G1 F2000 ");
    file_.Line("G28 X0 Y0  ;move X/Y to min endstops ");
    WriteFrameOnce();
    WriteFrameOnce();
    file_.Line("M0 ");
}

void ContourWriter::WriteHeader()
{
    file_.Text(params_.header);
    if (params_.cutting.airAssist)
        file_.Line("M8");
    TimeDirectlyFromHere();
}

void ContourWriter::WriteLayerEnd()
{
    if (params_.cutting.airAssist)
        file_.Line("M9");
}

void ContourWriter::WriteEnding()
{
    WriteLayerEnd();
    file_.Line("M107");
    file_.Line("G28");
    if (clock_) {
        clock_->LaserOff();
        clock_->ReturnHome();
    }
}

// The laser-on line and the feed of a laser path; the spindle start, its
// dwell, the feed and the plunge of a CNC path.
void ContourWriter::StartLinesToClock(double printZValue)
{
    if (params_.LaserMode()) {
        if (pointLaser_)
            clock_->LaserOn(powerValue_);
        clock_->Feed(feedValue_);
    } else {
        clock_->LaserOn(255.0);
        clock_->Dwell(0.5);
        clock_->Feed(feedValue_);
        const Gcode::Point3 &at = clock_->Position();
        clock_->Linear({at[0], at[1], printZValue});
    }
}

// "M107" and the travel feed; with a CNC path also the lift.
void ContourWriter::EndLinesToClock(double travelZValue)
{
    clock_->LaserOff();
    clock_->Feed(travelValue_);
    if (!params_.LaserMode()) {
        const Gcode::Point3 &at = clock_->Position();
        clock_->Rapid({at[0], at[1], travelZValue});
    }
}

void ContourWriter::WriteCncStartLines(float cutZ)
{
    file_.Line("M106 S255");
    file_.Line("G4 P0.5");
    file_.Text("G1 F");
    file_.Fixed(params_.feedSpeed, 1);
    file_.Line(" ");
    file_.Text("G1 Z");
    file_.Fixed(cutZ, 1);
    file_.Line(" ");
}

void ContourWriter::WriteCncEndLines(float liftZ)
{
    file_.Line("M107");
    file_.Text("G0 Z");
    file_.Fixed(liftZ, 1);
    file_.Text(" F");
    file_.Fixed(params_.travelSpeed, 1);
    file_.Line("");
}

// "M107", the travel to the path start with the Z before this path, then the
// laser-on or spindle lines. In laser mode each path start raises the counter.
void ContourWriter::WritePathStart(float x0, float y0, float zOffset, const PathCut *cut)
{
    const float zPrev = zCounter_ * 0.0625f + zOffset;
    if (params_.LaserMode())
        AddToZCounter(zCounter_);
    char *out = file_.Begin(4 * kMaxNumberChars + 32);
    out = Put(out, "M107\nG0 X", 9);
    out = FormatFloatFixedHalfEven<1>(out, x0);
    out = Put(out, " Y", 2);
    out = FormatFloatFixedHalfEven<1>(out, y0);
    out = Put(out, " Z", 2);
    out = FormatFloatFixedHalfEven<4>(out, zPrev);
    file_.Commit(out);
    file_.Commit(startTravel_.PutTo(file_.Begin(startTravel_.Room())));
    const bool otherCut = cut && !params_.LaserMode() && std::isfinite(cut->cutZ) && cut->cutZ != params_.printZ;
    if (otherCut)
        WriteCncStartLines(cut->cutZ);
    else
        file_.Commit(startLines_.PutTo(file_.Begin(startLines_.Room())));
    if (clock_) {
        clock_->LaserOff();
        clock_->Feed(travelValue_);
        clock_->Rapid({WrittenValue(x0, 10.0), WrittenValue(y0, 10.0), WrittenValue(zPrev, 10000.0)});
        StartLinesToClock(otherCut ? TextValue(FixedText(cut->cutZ, 1)) : printZValue_);
    }
}

// A closed path returns to its start with half the counter as Z.
void ContourWriter::WriteClosingMove(float x0, float y0, float zOffset)
{
    const float z = zCounter_ * 0.5f + zOffset;
    char *out = file_.Begin(3 * kMaxNumberChars + 32);
    out = Put(out, "M107\nG0 X", 9);
    out = FormatFloatFixedHalfEven<1>(out, x0);
    out = Put(out, " Y", 2);
    out = FormatFloatFixedHalfEven<1>(out, y0);
    out = Put(out, " Z", 2);
    out = FormatFloatFixedHalfEven<3>(out, z);
    out = Put(out, " \n", 2);
    file_.Commit(out);
    if (clock_) {
        clock_->LaserOff();
        clock_->Rapid({WrittenValue(x0, 10.0), WrittenValue(y0, 10.0), WrittenValue(z, 1000.0)});
    }
}

// Per point: the laser-on line, the move line twice, the feed line, composed
// in the file's buffer. The move line's numbers are packed once and stored
// twice (copying the first line back out of the buffer would wait for its
// stores to land); the Z text, which changes only every few points, is packed
// again only when it changes. The run's state is held in locals for the loop,
// as every character written could otherwise alias it.
void ContourWriter::WriteSegments(SegmentTable &table, std::size_t r, int pathIndex, float zOffset)
{
    const DrawingMapping map = mapping_;
    Gcode::JobClock *const clock = clock_;
    const double power = powerValue_, feed = feedValue_;
    const bool laser = pointLaser_;
    float zCounter = zCounter_;
    double zKey = zKey_, zValue = zValue_;
    PackedText zText = zText_;
    bool zPacked = zPacked_;

    const std::size_t recordCount = table.records.size();
    const float tolerance = map.flattenTolerance;
    for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r) {
        SegmentRecord &s = table.records[r];
        flatten_.count = 0;
        FlattenCubic(flatten_, s.x0, s.y0, s.c1x, s.c1y, s.c2x, s.c2y, s.x1, s.y1, tolerance, 0);
        if (flatten_.overflowed) {
            PrintDiagnostic(params_.diagnostics, "!bez count");
            flatten_.overflowed = false;
        }

        const int count = flatten_.count;
        for (int i = 0; i < count; ++i) {
            const float px = flatten_.points[i].x, py = flatten_.points[i].y;
            // Points outside the mapped box (so outside the frame) or not a
            // number, and points the mapping sends out of the finite range, are
            // skipped.
            if (!map.InsideX(px) || std::isnan(px)) {
                PrintSkippedPoint(params_.diagnostics, px, map.left);
                continue;
            }
            if (!map.InsideY(py)) {
                PrintSkippedPointY(params_.diagnostics, i);
                continue;
            }
            // Inside the box is inside the frame; the clamp only takes off
            // rounding at its edges.
            const float x = map.ClampX(map.MachineX(px));
            const float y = map.ClampY(map.MachineY(py));
            if (!std::isfinite(x) || !std::isfinite(y)) {
                PrintSkippedPoint(params_.diagnostics, px, map.left);
                continue;
            }
            const float z = zCounter * 0.0625f + zOffset;
            const double key = FloatFixedKey<3>(z);
            if (key != zKey) {
                zPacked = PackFloatFixedHalfEven<3>(z, zText);
                zKey = zPacked ? key : std::numeric_limits<double>::quiet_NaN();
                zValue = WrittenValue(z, 1000.0);
            }

            char *out = pointPrefix_.PutTo(file_.Begin(pointBytes_));
            PackedText xText, yText;
            // Both packed, without a branch between them.
            if (int(PackFloatFixedHalfEven<1>(x, xText)) & int(PackFloatFixedHalfEven<1>(y, yText)) & int(zPacked)) {
                out = StoreMoveLine(out, xText, yText, zText);
                out = StoreMoveLine(out, xText, yText, zText);
            } else {
                char *const move = out;
                out = ComposeMoveLine(out, x, y, z);
                out = Put(out, move, std::size_t(out - move));
            }
            out = pointSuffix_.PutTo(out);
            file_.Commit(out);

            // Laser on, the move, the same move again (to where the machine
            // already is, or was refused to go: it adds nothing, and the clock
            // is not told of it), the feed.
            if (clock) {
                if (laser)
                    clock->LaserOn(power);
                clock->Linear({WrittenValue(x, 10.0), WrittenValue(y, 10.0), zValue});
                clock->Feed(feed);
            }
            AddToZCounter(zCounter);
        }
        s.pathIndex = -1;
    }
    zCounter_ = zCounter;
    zKey_ = zKey;
    zValue_ = zValue;
    zText_ = zText;
    zPacked_ = zPacked;
}

void ContourWriter::WritePath(SegmentTable &table, int pathIndex)
{
    std::size_t r = 0;
    float x0 = 0, y0 = 0;
    if (!LocatePathStart(table, pathIndex, mapping_, r, x0, y0))
        return;
    const SegmentRecord &first = table.records[r];
    const bool closed = first.closed != 0;

    const PathCut *cut = table.cuts.empty() ? nullptr : &table.cuts[std::size_t(pathIndex)];
    // CNC passes above the cut height carry their depth into the points' Z.
    const float zOffset = !cut ? 0.0f
                          : params_.LaserMode() ? cut->zOffset
                          : std::isfinite(cut->cutZ) ? cut->cutZ - params_.printZ
                                                     : 0.0f;
    WritePathStart(x0, y0, zOffset, cut);
    WriteSegments(table, r, pathIndex, zOffset);
    if (closed)
        WriteClosingMove(x0, y0, zOffset);
    const bool otherLift = cut && !params_.LaserMode() && std::isfinite(cut->liftZ);
    if (otherLift)
        WriteCncEndLines(cut->liftZ);
    else
        file_.Commit(endLines_.PutTo(file_.Begin(endLines_.Room())));
    if (clock_)
        EndLinesToClock(otherLift ? TextValue(FixedText(cut->liftZ, 1)) : travelZValue_);
}
