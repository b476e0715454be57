#pragma once
// The one script of an export, for the main window and the command line
// alike: the job is made of the artwork as placed and the settings chosen,
// over the machine of Config.ini; it is refused when its dialect cannot
// write it, converted into local.gcode, and handed over to the user's file.
//
// The fronts keep their own ways of talking to the user: the window runs the
// conversion off its GUI thread with its progress bar and words what went
// wrong in the interface's language (notices through common/userprompts); the
// command line runs it in place and prints English lines. Each hands its way
// of running in through Seams and words the Outcome itself.
//
// Units as in jobexport.h: workspace millimetres (top-left origin, y
// downwards), feeds in mm/min. GUI thread; Export blocks until the file is
// handed over (the window's seam keeps its events going meanwhile).

#include "app/jobexport.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

namespace JobScript {

// What the user chose for one artwork, as the window's controls or the
// command line's options give it.
struct ArtworkChoice {
    JobExport::JobKind kind = JobExport::JobKind::VectorLaser;
    QPointF position;  // where the artwork lies on the work area (its item's top-left corner)
    QSizeF size;       // the size the window's boxes show (the exported size)
    int sourcePixelWidth = 0;  // raster jobs: the thresholded picture's width
    JobExport::MachineParams params;
    float cncFeedZ = 0;
    float cncTravelZ = 0;
    CuttingParams cutting;  // vector jobs: outline or fill, passes, kerf, bridges, hatch
    RasterOptions raster;  // raster jobs
};

// The artwork of a job: the choice, placed where the job's frame lies inside
// the work area (Placement::ExportOrigin).
JobExport::Artwork PlacedArtwork(const ArtworkChoice &choice);

// Where an export stopped.
enum class Stop {
    None,            // the target holds the job's G-code
    HeightsRefused,  // a grbl CNC job whose travel Z is not above its cut Z; nothing was converted
    MixedTools,      // layers of CNC and of laser work in one job; nothing was converted
    NothingToExport, // a job of no layers (every layer's output is off)
    FeedRefused,     // a burn or travel feed of 0; nothing was converted
    NotConverted,    // the conversion wrote no G-code (drawingMessages, or `detail` for a write that failed, say why)
    Interrupted,     // the front's check after the conversion refused (`detail` says why)
    NotHandedOver,   // the target could not be written (`detail` says why); it is as it was
};

struct Outcome {
    Stop stop = Stop::None;
    QString detail;
    float seconds = 0;   // the estimated running time, once converted
    QString timeText;    // the same as the window and the command line show it
    QStringList drawingMessages;  // vector jobs: what the SVG reader said about the drawing

    bool Exported() const { return stop == Stop::None; }
};

// How a front runs its part of the script.
struct Seams {
    // Runs the conversion and answers its result; default: in place, without progress.
    std::function<JobExport::ConversionResult(JobExport::ConversionRun &run)> convert;
    // Asked once the conversion has run, before anything else: a text stops
    // the export there (local.gcode is removed), as Interrupted.
    std::function<QString()> afterConversion;
    // Where the vector conversion's progress lines go; nullptr drops them.
    std::FILE *diagnostics = stdout;
};

// Runs the export of `job` to `target`.
Outcome Export(const JobExport::Job &job, const QString &target, const Seams &seams = {});
// The same for a job of several layers, in their order (app/layeredconversion.h);
// one layer of one pass is exported as a job of its own.
Outcome Export(const std::vector<JobExport::Job> &layers, const QString &target, const Seams &seams = {});

}  // namespace JobScript
