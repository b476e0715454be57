#include "raster/powerpreview.h"

#include "raster/graypower.h"

#include <cmath>

PowerPreview::PowerPreview(QImage &preview, float power) : preview(preview)
{
    for (int gray = 0; gray < 256; ++gray)
        values[size_t(gray)] = uchar(std::trunc(255.0f - Raster::CalibratedPower(gray, power)));
}

void PowerPreview::BeginRow(int rowIndex, bool leftToRight)
{
    row = preview.scanLine(rowIndex);
    this->leftToRight = leftToRight;
}

void PowerPreview::Group(RasterGroup group, int column, int gray, int)
{
    if (group == RasterGroup::SwitchOn || group == RasterGroup::GraySwitchOn || group == RasterGroup::PowerChange)
        row[column] = values[size_t(gray)];
}

void PowerPreview::ContinueRun(int column)
{
    row[column] = row[leftToRight ? column - 1 : column + 1];
}
