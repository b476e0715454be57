#include "raster/grblrasterwriter.h"

#include "raster/graypower.h"

#include <cmath>

GrblRasterWriter::GrblRasterWriter(Gcode::Writer &out, const RasterSettings &settings, PowerStyle style,
                                   const Gcode::DialectOptions &options, int width,
                                   Gcode::MoveEstimator &estimate, QImage *preview)
    : out(out), lines(out), settings(settings), options(options), estimate(estimate), preview(preview)
{
    for (int gray = 0; gray < 256; ++gray) {
        float power = settings.power;
        if (style == PowerStyle::LinearGray)
            power = Raster::LinearPower(gray, settings.power);
        else if (style == PowerStyle::Calibrated)
            power = Raster::CalibratedPower(gray, settings.power);
        sOfGray[size_t(gray)] = Gcode::Grbl::ScaledS(double(power), options.maxS);
        previewValues[size_t(gray)] = uchar(std::trunc(255.0f - power));
    }
    columnX.reserve(size_t(width));
    for (int c = 0; c < width; ++c)
        columnX.push_back(settings.origin.x() + c * settings.scale);
    const FrameCorners start = RasterGroupWriter::Frame(settings, width, 0);
    currentX = float(start.x0);
    currentY = float(start.y0);
}

void GrblRasterWriter::WriteStart(int width, int height, int headerFeed)
{
    Gcode::Grbl::WriteLaserHeader(out, options);
    const FrameCorners frame = RasterGroupWriter::Frame(settings, width, height);
    Gcode::Grbl::WriteFrame(lines, {frame.x0, frame.x1, frame.y0, frame.y1},
                            Gcode::Grbl::ScaledS(Gcode::Grbl::kFramePower, options.maxS), headerFeed);
}

void GrblRasterWriter::WriteEnd()
{
    Gcode::Grbl::WriteLaserFooter(lines);
}

void GrblRasterWriter::WriteBlackWhite(const QImage &rgb32, int height, int step, int headerFeed)
{
    WriteStart(int(columnX.size()), height, headerFeed);
    Raster::ScanBlackWhite(rgb32, step, *this);
    WriteEnd();
}

void GrblRasterWriter::WriteGray(const QImage &source, int height, int step, int headerFeed)
{
    WriteStart(int(columnX.size()), height, headerFeed);
    Raster::ScanGray(source, step, *this);
    WriteEnd();
}

void GrblRasterWriter::BeginRow(int row, bool leftToRight)
{
    this->leftToRight = leftToRight;
    rowY = settings.areaHeight - row * settings.scale - settings.origin.y();
    previewRow = preview ? preview->scanLine(row) : nullptr;
    laserOn = false;  // a run never outlasts its row
}

void GrblRasterWriter::Group(RasterGroup group, int column, int gray)
{
    // A picture wider than announced: its extra columns are placed all the same.
    while (size_t(column) >= columnX.size())
        columnX.push_back(settings.origin.x() + double(columnX.size()) * settings.scale);
    const double x = columnX[size_t(column)];
    const bool burns = group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn
        || group == RasterGroup::PowerChange;
    const double feed = settings.feedSpeed;
    if (burns) {
        const int s = sOfGray[size_t(gray)];
        if (!laserOn)
            lines.Travel(x, rowY);
        else if (s != runS)
            lines.Cut(x, rowY, runS, feed);
        laserOn = true;
        runS = s;
        if (previewRow)
            previewRow[column] = previewValues[size_t(gray)];
    } else {
        if (laserOn)
            lines.Cut(x, rowY, runS, feed);
        else
            lines.Travel(x, rowY);
        laserOn = false;
    }
    moveX.push_back(float(x));
    moveY.push_back(float(rowY));
    moveFeed.push_back(float(burns ? settings.feedSpeed : settings.travelSpeed));
}

void GrblRasterWriter::ContinueRun(int column)
{
    if (!previewRow)
        return;
    const int before = leftToRight ? column - 1 : column + 1;
    previewRow[column] = previewRow[before];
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
