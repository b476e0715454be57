#pragma once
// Qt front of the contour conversion (contourconversion.h): turns the main
// window's settings into the conversion's parameters, runs one conversion and
// hands back the time estimate.
//
// The widget is never shown. Each instance holds its own parameters (one
// VectorParams value, filled by the setters and kept from run to run), so two
// instances never share settings and may convert side by side. The drawing's
// position is the one handed over with SetOffset; until then each conversion
// reads it from Config.ini (group Vorlix, xoffset/yoffset), as the window
// stored it. A conversion blocks until the file is written; an instance is
// used on one thread at a time. Failures are not reported here: an SVG that
// cannot be read or an output that cannot be written leaves no output file;
// DrawingMessages then tells a reason the reader gave.

#include "gcode/dialect.h"
#include "gcode/motionplanner.h"
#include "vector/contourconversion.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

struct SvgDrawing;

class Svg2GcodeP : public QWidget {
    Q_OBJECT
public:
    explicit Svg2GcodeP(QWidget *parent = nullptr);

    // Estimated running time in seconds of this instance's conversions since
    // the last call; resets it to 0.
    float TakeEstimatedTime();
    // The machine the estimate is for.
    void SetMotionLimits(const Gcode::MotionLimits &limits);

    // What the SVG reader said about the last conversion's drawing: why it was
    // refused, or what it left out. English, without the file name.
    QStringList DrawingMessages() const;

    // The dialect of the files written from now on.
    void SetDialect(const Gcode::DialectOptions &options);

    // true: the deterministic nearest-neighbour path order (default); false:
    // the clock-seeded random improvement.
    void SetNearestPathOrder(bool nearest);

    // The top-left corner of the drawing's frame on the work area (mm, y
    // downwards), used instead of the offsets of Config.ini from now on.
    void SetOffset(const QPointF &offset);

    // Called after each path is written (see VectorCore::ConversionProgress),
    // on the converting thread; an empty function reports nothing.
    void SetProgress(VectorCore::ConversionProgress progress);

    // The parameters the next conversion runs with, offsets as last used.
    const VectorParams &Params() const { return params; }

    // SvgToGcode of a drawing in memory, as the SVG reader would have read it
    // (vector/svgreader.h); the file written is the same.
    void DrawingToGcode(const SvgDrawing &drawing, const QString &outfile);

public slots:
    void SvgToGcode(QString inputfile, QString outfile);
    void SetGcoderHeader(QString str);  // Latin-1, cut to 63 characters
    void SetPrintMode(int mode);        // 0 laser, other values CNC
    void SetTravelSpeed(int travel_speed);  // mm/min
    void SetFeedSpeed(int feed_speed);      // mm/min
    void SetPrintZValue(float z);
    void SetTravelZValue(float z);
    void SetMachineYmax(int maxy);  // recorded; the mapping keeps the 200 mm work area
    void SetLaser(int p);           // laser power 0 to 255
    void SetgGcodeWidth(int w, int h);  // mm

private:
    void PlaceDrawing();
    void Take(const VectorCore::ConversionResult &result);

    VectorParams params;
    std::optional<QPointF> offset;
    VectorCore::ConversionProgress progress;
    float estimatedTime = 0.0f;
    QStringList drawingMessages;
};
