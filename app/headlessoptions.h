#pragma once
// The command line's options: what `kestrova --export OUT [options] INPUT`
// (or `kestrova --estimate FILE [machine options]`) asks for, read and checked
// before anything is written. Sizes and positions
// in mm on the work area; speed and power as slider positions 0 to 100.

#include "app/jobexport.h"
#include "app/testgrid.h"
#include "common/machineconfig.h"
#include "raster/rasteroptions.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace HeadlessExport {

enum ExitCode { kSuccess = 0, kFailed = 1, kBadCommandLine = 2 };

struct Options {
    QString output;
    QString input;
    JobExport::JobKind kind = JobExport::JobKind::VectorLaser;
    std::optional<int> threshold;
    QPointF position;
    std::optional<double> width;
    std::optional<double> height;
    int speed = 33;
    int power = 91;
    QString material;
    std::optional<bool> nearestPathOrder;  // --path-order; unset: Config.ini's choice
    // Output dialect and CNC heights; unset ones come from Config.ini.
    std::optional<MachineConfig::Dialect> dialect;
    std::optional<int> maxS;
    std::optional<double> cutZ;
    std::optional<double> travelZ;
    // Raster settings (raster jobs): dither, tone, interval, direction from
    // the command line; the overscan and the scan offset when given (the
    // flags), else from Config.ini.
    RasterOptions raster;
    bool overscanGiven = false;
    bool scanOffsetGiven = false;
    // Feeds in mm/min over those of the speed slider (every job).
    std::optional<int> feed;
    std::optional<int> travelFeed;
    std::optional<double> tolerance;  // mm; unset: Config.ini's
    // Outline, fill and CNC jobs: how the outlines are cut and areas hatched
    // (the mode's fill choice, passes, kerf, bridges, hatch).
    CuttingParams cutting;
    bool air = false;  // --air: air assist whatever Config.ini says
    bool help = false;
    // The toolpath preview (headlesspreview.h): a PNG of what the G-code does.
    // Without --export, `input` is the G-code file to preview.
    QString preview;
    double previewPixel = 0.1;
    bool previewTravels = true;

    bool PreviewOnly() const { return output.isEmpty() && !preview.isEmpty(); }

    // Projects (app/project.h): INPUT may be a project, whose layers are
    // exported; --save-project writes the job's project beside the export,
    // with --embed the pictures and drawings inside it.
    QString saveProject;
    bool embed = false;
    bool ProjectInput() const;

    // --test-grid OUT (in `output`): the material test grid instead of an
    // artwork; --mode chooses its cells, --x and --y its place.
    bool testGrid = false;
    TestGrid::Settings grid;

    // --estimate FILE: time a G-code file instead of exporting.
    QString estimate;
    // The motion limits of the estimate, over those of Config.ini.
    std::optional<double> maxRate;            // mm/min
    std::optional<double> acceleration;       // mm/s^2
    std::optional<double> junctionDeviation;  // mm
};

// A failure with its message and exit code.
struct Failure {
    int code;
    QString message;
};

// Reads the arguments (program name first) into Options, or says what is
// wrong with them (exit code kBadCommandLine).
std::variant<Options, Failure> ParseOptions(const QStringList &arguments);

// The text of --help.
QString Usage();

}  // namespace HeadlessExport
