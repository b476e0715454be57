#include "contourwriter.h"

#include "movetime.h"
#include "vectordiagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kFlattenTolerance = 0.5f;

std::string FormatFeedLine(const char *command, float feed)
{
    char text[kMaxNumberChars + 16];
    const std::size_t n = std::strlen(command);
    std::memcpy(text, command, n);
    char *end = FormatFixed(text + n, feed, 1);
    *end++ = ' ';
    return std::string(text, end);
}

char *Put(char *out, const char *text, std::size_t n)
{
    std::memcpy(out, text, n);
    return out + n;
}

// Copies length bytes in whole 16-byte blocks: the source must be readable and
// the target writable up to the next block boundary past length.
char *PutBlocks(char *out, const char *from, std::size_t length)
{
    for (std::size_t i = 0; i < length; i += 16)
        std::memcpy(out + i, from + i, 16);
    return out + length;
}

}  // namespace

ContourWriter::ContourWriter(GcodeFile &file, const VectorParams &params, const DrawingMapping &mapping,
                             float &estimate)
    : file_(file),
      params_(params),
      mapping_(mapping),
      estimate_(estimate),
      lastX_(params.xOffset),
      lastY_(kMachineYReference - params.yOffset),
      feedLine_(FormatFeedLine("G1 F", params.feedSpeed))
{
    pointPrefix_.Assign(params.laserOnLine.empty() ? std::string() : params.laserOnLine + '\n');
    pointSuffix_.Assign(feedLine_ + '\n');
}

void ContourWriter::PaddedText::Assign(const std::string &line)
{
    length = std::min(line.size(), sizeof text);
    std::memcpy(text, line.data(), length);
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

void ContourWriter::WriteHeader() { file_.Text(params_.header); }

void ContourWriter::WriteEnding()
{
    file_.Line("M107");
    file_.Line("G28");
}

// Skips points outside the bounds or not a number, as the bounds hold every
// stored point; also any point the mapping sends out of the finite range.
void ContourWriter::WriteDrawnPoint(const FlattenPoint &point, int position)
{
    const float px = point.x, py = point.y;
    if (px > mapping_.maxX || px < mapping_.minX || std::isnan(px)) {
        PrintSkippedPoint(px, mapping_.minX);
        return;
    }
    if (py > mapping_.maxY) {
        PrintSkippedPointY(position);
        return;
    }
    const float x = mapping_.MachineX(px);
    const float y = mapping_.MachineY(py);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        PrintSkippedPoint(px, mapping_.minX);
        return;
    }
    const float z = zCounter_ * 0.0625f;

    // Laser-on line, the move line twice, the feed line: composed in the file's buffer.
    char *const begin = file_.Begin(sizeof pointPrefix_.text + 2 * (3 * kMaxNumberChars + 32) + sizeof pointSuffix_.text);
    char *end = PutBlocks(begin, pointPrefix_.text, pointPrefix_.length);
    char *const move = end;
    end = Put(end, "G1 X", 4);
    end = FormatFixed(end, x, 1);
    end = Put(end, " Y", 2);
    end = FormatFixed(end, y, 1);
    end = Put(end, " Z", 2);
    end = FormatFixed(end, z, 3);
    end = Put(end, " \n", 2);
    end = PutBlocks(end, move, std::size_t(end - move));
    end = PutBlocks(end, pointSuffix_.text, pointSuffix_.length);
    file_.Commit(end);
    AddToZCounter();
    AccumulateMoveTime(estimate_, lastX_, lastY_, x, y, params_.feedSpeed);
    lastX_ = x;
    lastY_ = y;
}

void ContourWriter::WritePath(SegmentTable &table, int pathIndex)
{
    const std::size_t recordCount = table.records.size();
    std::size_t r = std::size_t(table.firstRecord[std::size_t(pathIndex)]);
    if (r >= recordCount || table.records[r].pathIndex != pathIndex)
        return;
    const SegmentRecord &first = table.records[r];
    const float x0 = mapping_.MachineX(first.x0);
    const float y0 = mapping_.MachineY(first.y0);
    if (!std::isfinite(x0) || !std::isfinite(y0)) {
        // A start the mapping cannot place: the path is left out.
        for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r)
            table.records[r].pathIndex = -1;
        return;
    }
    const bool closed = first.closed != 0;

    file_.Line("M107");
    const float zPrev = zCounter_ * 0.0625f;
    if (params_.LaserMode())
        AddToZCounter();
    file_.Text("G0 X");
    file_.Fixed(x0, 1);
    file_.Text(" Y");
    file_.Fixed(y0, 1);
    file_.Text(" Z");
    file_.Fixed(zPrev, 4);
    file_.Text(" F");
    file_.Fixed(params_.travelSpeed, 1);
    file_.EndLine();

    if (params_.LaserMode()) {
        if (!params_.laserOnLine.empty())
            file_.Line(params_.laserOnLine);
        file_.Line(feedLine_);
    } else {
        file_.Line("M106 S255");
        file_.Line("G4 P0.5");
        file_.Line(feedLine_);
        file_.Text("G1 Z");
        file_.Fixed(params_.printZ, 1);
        file_.Line(" ");
    }

    for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r) {
        SegmentRecord &s = table.records[r];
        flatten_.count = 0;
        FlattenCubic(flatten_, s.x0, s.y0, s.c1x, s.c1y, s.c2x, s.c2y, s.x1, s.y1, kFlattenTolerance, 0);
        for (int i = 0; i < flatten_.count; ++i)
            WriteDrawnPoint(flatten_.points[i], i);
        s.pathIndex = -1;
    }

    if (closed) {
        file_.Line("M107");
        file_.Text("G0 X");
        file_.Fixed(x0, 1);
        file_.Text(" Y");
        file_.Fixed(y0, 1);
        file_.Text(" Z");
        file_.Fixed(zCounter_ * 0.5f, 3);
        file_.Line(" ");
    }
    file_.Line("M107");
    if (params_.LaserMode()) {
        file_.Text("G0 F");
        file_.Fixed(params_.travelSpeed, 1);
        file_.Line(" ");
    } else {
        file_.Text("G0 Z");
        file_.Fixed(params_.travelZ, 1);
        file_.Text(" F");
        file_.Fixed(params_.travelSpeed, 1);
        file_.EndLine();
    }
}
