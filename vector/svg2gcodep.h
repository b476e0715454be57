#pragma once
// Qt front of the contour G-code core (gcodecore.h): turns the main window's
// settings into the core's parameters, reads the drawing's offset from
// Config.ini, runs one conversion and hands back the time estimate.
//
// The widget is never shown and holds no state: every value lives in the core's
// process-wide parameter set, so all instances share it. GUI thread; a
// conversion blocks until the file is written. Failures are not reported here:
// an SVG that cannot be read or an output that cannot be written leaves no
// output file; DrawingMessages then tells a reason the reader gave.

#include "gcode/dialect.h"

#include "gcode/motionplanner.h"

#include <QString>
#include <QStringList>
#include <QWidget>

struct SvgDrawing;

class Svg2GcodeP : public QWidget {
    Q_OBJECT
public:
    explicit Svg2GcodeP(QWidget *parent = nullptr);

    // Estimated running time in seconds of the conversions since the last call
    // (see TakeEstimatedTime in vector/gcodecore.h).
    float TakeEstimatedTime();
    // The machine the estimate is for.
    void SetMotionLimits(const Gcode::MotionLimits &limits);

    // What the SVG reader said about the last conversion's drawing: why it was
    // refused, or what it left out. English, without the file name.
    QStringList DrawingMessages() const;

    // The dialect of the files written from now on (shared like every parameter).
    void SetDialect(const Gcode::DialectOptions &options);

    // true: the deterministic nearest-neighbour path order (default); false:
    // the clock-seeded random improvement.
    void SetNearestPathOrder(bool nearest);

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
};
