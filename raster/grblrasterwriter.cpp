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
                                   QImage *preview)
    : out(out), lines(out), settings(settings), options(options),
      places(settings.Places(width)), frameWidth(width)
{
    if (preview)
        this->preview = std::make_unique<PowerPreview>(*preview, settings.power);
    // Slot 256 is the S0 of the laser-off moves inside an overscan stretch.
    for (int gray = 0; gray <= 256; ++gray) {
        int s = 0;
        if (gray < 256) {
            float power = settings.power;
            if (style == PowerStyle::LinearGray)
                power = Raster::LinearPower(gray, settings.power);
            else if (style == PowerStyle::Calibrated)
                power = Raster::CalibratedPower(gray, settings.power);
            s = sOfGray[size_t(gray)] = Gcode::Grbl::ScaledS(double(power), options.maxS);
        }
        char text[4 + GcodeNumbers::kMaxNumberChars];
        char *end = Word(text, 'S', s);
        sValue[size_t(gray)] = TextValue(text, end);
        sStart[size_t(gray)] = int(sText.size());
        sText.insert(sText.end(), text, end);
    }
    sStart[257] = int(sText.size());
    feedTextSize = int(Word(feedText, 'F', settings.feedSpeed) - feedText);
    feedValue = TextValue(feedText, feedText + feedTextSize);
    for (int place = 0; place < places.Count(); ++place) {
        char text[4 + GcodeNumbers::kMaxNumberChars];
        char *end = Word(text, 'X', places.X(place));
        columnValue.push_back(TextValue(text, end));
        columnText.insert(columnText.end(), text, end);
        columnStart.push_back(int(columnText.size()));
    }
}

// No frame is traced (the window traces it as an action of its own): the
// header travels to the frame's first corner, edge 0 of row 0.
void GrblRasterWriter::WriteStart(int height)
{
    scanRows = height;
    if (timer)
        out.SetReader(timer);
    if (!layerOnly)
        Gcode::Grbl::WriteLaserHeader(out, options);
    const FrameCorners frame = RasterGroupWriter::Frame(settings, frameWidth, height);
    lines.Travel(frame.x0, frame.y0);
    lastS = -1;
    feedSet = false;
    atX = frame.x0;
    atRow = 0;
    // The scanned lines are told to the clock directly, in the header's
    // absolute millimetres; a G1 line without a feed is refused by the
    // reader, so such a file is read as its text.
    if (timer && timer->AbsoluteMillimetres() && feedValue > 0) {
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

void GrblRasterWriter::WriteBlackWhite(const QImage &picture, int height, const ScanRule &rule)
{
    WriteStart(height);
    Raster::ScanBlackWhite(picture, rule, *this);
    WriteEnd();
}

void GrblRasterWriter::WriteGray(const QImage &source, int height, const ScanRule &rule)
{
    WriteStart(height);
    Raster::ScanGray(source, rule, *this);
    WriteEnd();
}

void GrblRasterWriter::BeginRow(int row, bool leftToRight)
{
    if (rowProgress)
        rowProgress(row, scanRows);
    this->row = row;
    this->leftToRight = leftToRight;
    band = places.Band(row);
    rowY = settings.areaHeight - row * settings.scale - settings.origin.y();
    rowTextSize = int(Word(rowText, 'Y', rowY) - rowText);
    rowValue = TextValue(rowText, rowText + rowTextSize);
    if (preview)
        preview->BeginRow(row, leftToRight);
    laserOn = false;  // a run never outlasts its row
    inStretch = false;
}

void GrblRasterWriter::MoveTo(int place, Move move)
{
    const double x = places.X(place);
    if (x == atX && row == atRow)
        return;  // no motion: an S change waits for the next move
    constexpr size_t kRoom = 8 + 4 * (4 + GcodeNumbers::kMaxNumberChars);
    char *p = Put(out.Begin(kRoom), move == Move::Travel ? "G0" : "G1", 2);
    const bool xWritten = x != atX, yWritten = row != atRow;
    bool sWritten = false, fWritten = false;
    if (xWritten) {
        const int start = columnStart[size_t(place)];
        p = Put(p, columnText.data() + start, columnStart[size_t(place) + 1] - start);
    }
    if (yWritten)
        p = Put(p, rowText, rowTextSize);
    const int slot = move == Move::Dark ? 256 : runGray;
    const int s = move == Move::Dark ? 0 : sOfGray[size_t(runGray)];
    if (move != Move::Travel) {
        if (s != lastS) {
            p = Put(p, sText.data() + sStart[size_t(slot)], sStart[size_t(slot) + 1] - sStart[size_t(slot)]);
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
        TellClock(move, xWritten, yWritten, sWritten, fWritten, place, slot);
    atX = x;
    atRow = row;
}

// In the reader's order for a line: the feed, the power, the stop a constant
// power laser makes when G1 turns to G0, the move.
void GrblRasterWriter::TellClock(Move move, bool xWritten, bool yWritten, bool sWritten, bool fWritten, int place,
                                 int slot)
{
    const bool feedMove = move != Move::Travel;
    if (fWritten)
        clock->Feed(feedValue);
    if (sWritten)
        clock->SpindleSpeed(sValue[size_t(slot)], feedMove);
    if (!feedMove && motion != 0 && clock->LaserMode() && clock->State() == Gcode::SpindleState::Clockwise)
        clock->WaitForMotion();
    Gcode::Point3 target = clock->Position();
    if (xWritten)
        target[0] = columnValue[size_t(place)];
    if (yWritten)
        target[1] = rowValue;
    if (feedMove)
        clock->Linear(target);
    else
        clock->Rapid(target);
    motion = feedMove ? 1 : 0;
}

void GrblRasterWriter::Group(RasterGroup group, int column, int gray, int edge)
{
    const int place = places.Place(group, edge, leftToRight, band);
    if (preview)
        preview->Group(group, column, gray, edge);
    const Move laserOff = inStretch ? Move::Dark : Move::Travel;
    switch (group) {
    case RasterGroup::LeadIn:
        MoveTo(place, Move::Travel);
        inStretch = true;
        break;
    case RasterGroup::LeadOut:
        MoveTo(place, Move::Dark);
        inStretch = false;
        break;
    case RasterGroup::SwitchOn:
    case RasterGroup::GraySwitchOn:
    case RasterGroup::PowerChange:
        if (!laserOn)
            MoveTo(place, laserOff);
        else if (sOfGray[size_t(gray)] != sOfGray[size_t(runGray)])
            MoveTo(place, Move::Burn);
        laserOn = true;
        runGray = gray;
        break;
    case RasterGroup::SwitchOff:
    case RasterGroup::Edge:
    case RasterGroup::GrayEdge:
        MoveTo(place, laserOn ? Move::Burn : laserOff);
        laserOn = false;
        break;
    }
}

void GrblRasterWriter::ContinueRun(int column)
{
    if (preview)
        preview->ContinueRun(column);
}
