#pragma once
// Turns the scan's groups into lines of the raster file. Each group is written
// at one pixel with its X, Y and the export's current Z text; after each group
// the move to that pixel is charged to the time estimate and Z advances.
//
// Coordinates: X = origin.x + column * scale, Y = area height - row * scale -
// origin.y, in mm (double precision). The numbers that repeat (X of every
// column, the speed lines, the power line of every gray value) are formatted
// once per export, so writing a group only copies bytes.

#include "gcodelines.h"
#include "gcodenumbers.h"
#include "rasterscan.h"

#include <QImage>
#include <QPointF>

#include <array>
#include <vector>

// How the laser power of a group is chosen.
enum class PowerStyle {
    Constant,    // black/white: `power` on every burn
    LinearGray,  // (255 - g) * power / 255, six significant digits
    Calibrated,  // the calibration curve, three decimals, with a power preview
};

struct RasterSettings {
    QPointF origin;
    double scale = 0;
    int areaHeight = 200;
    int travelSpeed = 0;
    int feedSpeed = 0;
    float power = 0;
};

class RasterGroupWriter : public RasterGroupSink {
public:
    // `estimate` is the converter's running total, charged move by move.
    // `preview` (Calibrated only) is an 8-bit gray image of the picture's size
    // that receives 255 - S at every pixel where a power line is written.
    RasterGroupWriter(GcodeStream &out, const RasterLines &lines, const RasterSettings &settings,
                      PowerStyle style, int width, float &estimate, QImage *preview = nullptr);

    // The machine corners of a width x height picture.
    static FrameCorners Frame(const RasterSettings &settings, int width, int height);

    void BeginRow(int row, bool leftToRight) override;
    void Group(RasterGroup group, int column, int gray) override;
    void ContinueRun(int column) override;

private:
    struct Point {
        TextPiece x, y, z;
    };

    void FormatColumns(int width);
    void FormatPowers(PowerStyle style);
    TextPiece ZText();
    void Charge(int column, int speed);

    GcodeStream &out;
    const RasterLines &lines;
    RasterSettings settings;
    float &estimate;
    uchar *previewRow = nullptr;
    QImage *preview;

    std::vector<char> columnText;      // X of every column, one after another
    std::vector<int> columnStart;      // width + 1 offsets into columnText
    QByteArray feedLine, travelLine;   // "G1 F<feed> \n", "G0 F<travel> \n"
    std::array<QByteArray, 256> powerLines;  // by gray value; all the same for black/white
    std::array<uchar, 256> previewValues{};

    int row = 0;
    bool leftToRight = true;
    char rowText[GcodeNumbers::NumberTextMax];
    int rowTextSize = 0;
    float rowY = 0;

    float z = 0;                  // the Z counter, advanced by 0.001 per group
    float zShown = -1;            // the value whose text is in zText
    char zText[GcodeNumbers::NumberTextMax];
    int zTextSize = 0;

    float currentX, currentY;     // end of the last charged move
};
