#pragma once
// The power preview of a calibrated gray export ("Grayimage.jpg"): an 8-bit
// gray picture of the scanned picture's size that gets 255 - S at every pixel
// where a burn starts or changes its power, and that value along the run the
// scan then follows. Pixels the scan never visits keep their value (the export
// fills the picture with 255 first).
//
// A scan sink of its own, so the preview can be made beside the file, on
// another thread; one thread at a time per preview.

#include "raster/rasterscan.h"

#include <QImage>

#include <array>

class PowerPreview final : public RasterGroupSink {
public:
    // `power` is the export's S value for a fully dark pixel.
    PowerPreview(QImage &preview, float power);

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray, int edge) override;
    void ContinueRun(int column) override;

private:
    QImage &preview;
    std::array<uchar, 256> values{};
    uchar *row = nullptr;
    bool leftToRight = true;
};
