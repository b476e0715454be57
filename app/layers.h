#pragma once
// The layers of a job as plain values, without widgets: what each artwork on
// the work area is made from, where it lies, how it is burnt, and whether it
// is shown and exported. The window keeps its job as these, a project file
// stores them (app/project.h), and the command line makes them of its
// options or of a project.
//
// Units: positions and sizes in workspace millimetres (top-left origin of
// the work area, y downwards); speed and power as the window's slider
// positions, 0 to 100; tolerance in mm. No threads of its own; no failures.

#include "app/jobexport.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace Layers {

// How a layer is burnt.
struct Settings {
    JobExport::JobKind kind = JobExport::JobKind::VectorLaser;
    int speed = 33;  // slider positions, as ComputeMachineParams takes them
    int power = 91;
    // Feeds in mm/min over the speed slider's (unset: the slider's, within
    // the machine's max_feed).
    std::optional<int> feed;
    std::optional<int> travelFeed;
    // Raster layers: the rows written this many times; outline and CNC
    // layers: each path cut this many times (cutting.passes follows it).
    int passes = 1;
    // mm a flattened curve may lie from the curve; unset: the machine's
    std::optional<double> tolerance;
    RasterOptions raster;       // raster layers, with the machine's overscan and scan offset resolved
    CuttingParams cutting;  // outline, fill and CNC layers (its passes are `passes`, and not compared)

    bool operator==(const Settings &o) const;
    bool operator!=(const Settings &o) const { return !(*this == o); }
};

// Where a layer's artwork comes from, and how it was prepared: enough to
// make the same artwork again (app/layerpreparation.h).
struct Source {
    enum class Type { Picture, Drawing };
    Type type = Type::Picture;
    // The user's file, an absolute path; empty for a picture the program made
    // (text, a QR code, an effect), which is always embedded.
    QString file;
    // The file's bytes, when they travel with the layer (embedded in a project).
    QByteArray embedded;
    // Pictures: the threshold of a thresholded picture (black and white,
    // outline and CNC jobs); none for a gray job's picture.
    std::optional<int> threshold;
    // Pictures prepared otherwise (a QR code, the threshold editor's inverted,
    // border or adaptive results): the prepared black-and-white picture as a
    // PNG, used as it is.
    QByteArray prepared;
    // Drawings: only the shapes stroked in this colour ("#rrggbb"); empty: all.
    QString strokeColour;

    bool operator==(const Source &o) const
    {
        return type == o.type && file == o.file && embedded == o.embedded && threshold == o.threshold
            && prepared == o.prepared && strokeColour == o.strokeColour;
    }
    bool operator!=(const Source &o) const { return !(*this == o); }
};

struct Layer {
    QString name;
    QColor colour;
    bool visible = true;  // shown on the work area
    bool output = true;   // written by the export
    Settings settings;
    Source source;
    QPointF position;  // the artwork's top-left corner on the work area
    QSizeF size;       // its exported size (six significant digits, as the window's boxes give it)

    bool operator==(const Layer &o) const
    {
        return name == o.name && colour == o.colour && visible == o.visible && output == o.output
            && settings == o.settings && source == o.source && position == o.position && size == o.size;
    }
    bool operator!=(const Layer &o) const { return !(*this == o); }
};

// True for the kinds that engrave (raster jobs), which a job burns before the
// kinds that cut (outline and CNC) unless the user orders them otherwise.
bool Engraves(JobExport::JobKind kind);

// Where a new layer of `kind` goes in a list of layers of `kinds`: after the
// last layer of its group (engraving before cutting), so a new engraving
// goes before the first cutting layer and a new cutting layer at the end.
int InsertionIndex(const std::vector<JobExport::JobKind> &kinds, JobExport::JobKind kind);

// A colour for the n-th layer, from a palette of distinct colours.
QColor PaletteColour(int n);

// The modes' names in project files and on the command line: "outline",
// "fill", "fill+outline", "gray", "bw", "cnc"; ApplyModeName sets the kind
// (and the contour mode of the cutting settings), false for another name.
QString ModeName(const Settings &settings);
bool ApplyModeName(const QString &name, Settings &settings);

}  // namespace Layers
