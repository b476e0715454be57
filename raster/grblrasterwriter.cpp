#include "raster/grblrasterwriter.h"

#include "raster/graypower.h"

#include <cmath>
#include <cstring>

namespace {

char *Word(char *out, char letter, double value)
{
    *out++ = ' ';
    *out++ = letter;
    return Gcode::Grbl::FormatNumber(out, value);
}

// The value of a word Word wrote (" X12.5"), as the reader takes it.
double TextValue(const char *word, const char *end)
{
    return Gcode::NumberValue(word + 2, std::size_t(end - word - 2));
}

char *Put(char *out, const char *text, int size)
{
    std::memcpy(out, text, size_t(size));
    return out + size;
}

}  // namespace

GrblRasterWriter::GrblRasterWriter(Gcode::Writer &out, const RasterSettings &settings, PowerStyle style,
                                   const Gcode::DialectOptions &options, int width,
                                   Gcode::MoveEstimator &estimate, QImage *preview)
    : out(out), lines(out), settings(settings), options(options), estimate(estimate)
{
    if (preview)
        this->preview = std::make_unique<PowerPreview>(*preview, settings.power);
    for (int gray = 0; gray < 256; ++gray) {
        float power = settings.power;
        if (style == PowerStyle::LinearGray)
            power = Raster::LinearPower(gray, settings.power);
        else if (style == PowerStyle::Calibrated)
            power = Raster::CalibratedPower(gray, settings.power);
        sOfGray[size_t(gray)] = Gcode::Grbl::ScaledS(double(power), options.maxS);
        char text[4 + GcodeNumbers::kMaxNumberChars];
        char *end = Word(text, 'S', sOfGray[size_t(gray)]);
        sValue[size_t(gray)] = TextValue(text, end);
        sStart[size_t(gray)] = int(sText.size());
        sText.insert(sText.end(), text, end);
    }
    sStart[256] = int(sText.size());
    feedTextSize = int(Word(feedText, 'F', settings.feedSpeed) - feedText);
    feedValue = TextValue(feedText, feedText + feedTextSize);
    columnX.reserve(size_t(width));
    while (int(columnX.size()) < width)
        AddColumn();
    const FrameCorners start = RasterGroupWriter::Frame(settings, width, 0);
    currentX = float(start.x0);
    currentY = float(start.y0);
}

void GrblRasterWriter::AddColumn()
{
    const double x = settings.origin.x() + double(columnX.size()) * settings.scale;
    columnX.push_back(x);
    char text[4 + GcodeNumbers::kMaxNumberChars];
    char *end = Word(text, 'X', x);
    columnValue.push_back(TextValue(text, end));
    columnText.insert(columnText.end(), text, end);
    columnStart.push_back(int(columnText.size()));
}

// No frame is traced (the window traces it as an action of its own): the
// header travels to the frame's first corner, column 0 of row 0.
void GrblRasterWriter::WriteStart(int width, int height)
{
    scanRows = height;
    if (timer)
        out.SetReader(timer);
    if (!layerOnly)
        Gcode::Grbl::WriteLaserHeader(out, options);
    const FrameCorners frame = RasterGroupWriter::Frame(settings, width, height);
    lines.Travel(frame.x0, frame.y0);
    lastS = -1;
    feedSet = false;
    atColumn = 0;
    atRow = 0;
    // The scanned lines are told to the clock directly, in the header's
    // absolute millimetres.
    if (timer && timer->AbsoluteMillimetres()) {
        out.SetReader(nullptr);
        clock = &timer->Clock();
        motion = timer->Motion();
    }
}

void GrblRasterWriter::WriteEnd()
{
    if (clock) {
        out.SetReader(timer);
        clock = nullptr;
    }
    if (!layerOnly)
        Gcode::Grbl::WriteLaserFooter(lines);
}

void GrblRasterWriter::WriteBlackWhite(const QImage &rgb32, int height, int step)
{
    WriteStart(int(columnX.size()), height);
    Raster::ScanBlackWhite(rgb32, step, *this);
    WriteEnd();
}

void GrblRasterWriter::WriteGray(const QImage &source, int height, int step)
{
    WriteStart(int(columnX.size()), height);
    Raster::ScanGray(source, step, *this);
    WriteEnd();
}

void GrblRasterWriter::BeginRow(int row, bool leftToRight)
{
    if (rowProgress)
        rowProgress(row, scanRows);
    this->row = row;
    rowY = settings.areaHeight - row * settings.scale - settings.origin.y();
    rowTextSize = int(Word(rowText, 'Y', rowY) - rowText);
    rowValue = TextValue(rowText, rowText + rowTextSize);
    if (preview)
        preview->BeginRow(row, leftToRight);
    laserOn = false;  // a run never outlasts its row
}

void GrblRasterWriter::MoveTo(int column, bool burn)
{
    if (column == atColumn && row == atRow)
        return;  // no motion: an S change waits for the next move
    constexpr size_t kRoom = 8 + 4 * (4 + GcodeNumbers::kMaxNumberChars);
    char *p = Put(out.Begin(kRoom), burn ? "G1" : "G0", 2);
    const bool xWritten = column != atColumn, yWritten = row != atRow;
    bool sWritten = false, fWritten = false;
    if (xWritten) {
        const int start = columnStart[size_t(column)];
        p = Put(p, columnText.data() + start, columnStart[size_t(column) + 1] - start);
    }
    if (yWritten)
        p = Put(p, rowText, rowTextSize);
    if (burn) {
        const int s = sOfGray[size_t(runGray)];
        if (s != lastS) {
            p = Put(p, sText.data() + sStart[size_t(runGray)], sStart[size_t(runGray) + 1] - sStart[size_t(runGray)]);
            lastS = s;
            sWritten = true;
        }
        if (!feedSet) {
            p = Put(p, feedText, feedTextSize);
            feedSet = true;
            fWritten = true;
        }
    }
    *p++ = '\n';
    out.Commit(p);
    if (clock)
        TellClock(burn, xWritten, yWritten, sWritten, fWritten, column);
    atColumn = column;
    atRow = row;
}

// In the reader's order for a line: the feed, the power, the stop a constant
// power laser makes when G1 turns to G0, the move.
void GrblRasterWriter::TellClock(bool burn, bool xWritten, bool yWritten, bool sWritten, bool fWritten, int column)
{
    if (fWritten)
        clock->Feed(feedValue);
    if (sWritten)
        clock->SpindleSpeed(sValue[size_t(runGray)], burn);
    if (!burn && motion != 0 && clock->LaserMode() && clock->State() == Gcode::SpindleState::Clockwise)
        clock->WaitForMotion();
    Gcode::Point3 target = clock->Position();
    if (xWritten)
        target[0] = columnValue[size_t(column)];
    if (yWritten)
        target[1] = rowValue;
    if (burn)
        clock->Linear(target);
    else
        clock->Rapid(target);
    motion = burn ? 1 : 0;
}

void GrblRasterWriter::Group(RasterGroup group, int column, int gray)
{
    // A picture wider than announced: its extra columns are placed all the same.
    while (size_t(column) >= columnX.size())
        AddColumn();
    if (preview)
        preview->Group(group, column, gray);
    const bool burns = group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn
        || group == RasterGroup::PowerChange;
    if (burns) {
        if (!laserOn)
            MoveTo(column, false);
        else if (sOfGray[size_t(gray)] != sOfGray[size_t(runGray)])
            MoveTo(column, true);
        laserOn = true;
        runGray = gray;
    } else {
        MoveTo(column, laserOn);
        laserOn = false;
    }
    moveX.push_back(float(columnX[size_t(column)]));
    moveY.push_back(float(rowY));
    moveFeed.push_back(float(burns ? settings.feedSpeed : settings.travelSpeed));
}

void GrblRasterWriter::ContinueRun(int column)
{
    if (preview)
        preview->ContinueRun(column);
}

void GrblRasterWriter::EndRow()
{
    if (moveX.empty())
        return;
    estimate.AddMoves(currentX, currentY, moveX.data(), moveY.data(), moveFeed.data(), int(moveX.size()));
    currentX = moveX.back();
    currentY = moveY.back();
    moveX.clear();
    moveY.clear();
    moveFeed.clear();
}
