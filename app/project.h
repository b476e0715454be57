#pragma once
// Projects: the work of the window saved as one file ("NAME.kestrova"), a
// JSON document with a format name and a version:
//
//   {"format": "kestrova-project", "version": 1,
//    "machine": {"dialect": "grbl", "max_s": 1000, "homing": false,
//                "path_order": "nearest", "tolerance": 0.01, "max_rate": 6000,
//                "acceleration": 500, "junction_deviation": 0.01,
//                "max_feed": 0, "air_assist": false, "cnc_feed_z": 0,
//                "cnc_travel_z": 0},
//    "layers": [{"name": "logo.png", "colour": "#1565c0", "visible": true,
//                "output": true, "mode": "bw", "speed": 33, "power": 91,
//                "passes": 1, "tolerance": 0.02, "feed": 1200, "travel_feed": 6000
//                (these three optional), "x": 10, "y": 20, "width": 50, "height": 30,
//                "raster": {"dither": "floyd", "brightness": 0, "contrast": 0,
//                           "gamma": 1, "interval": 0, "overscan": 0,
//                           "overscan_auto": false, "unidirectional": false,
//                           "scan_offset": 0},
//                "cutting": {"hatch_interval": 0.1, "hatch_angle": 0,
//                            "cross_hatch": false, "z_step": 0,
//                            "step_down": 0, "kerf": 0, "tabs": 0, "tab_width": 3,
//                            "tab_height": -1 (optional), "air_assist": false},
//                "source": {"type": "picture", "file": "/home/me/logo.png",
//                           "threshold": 128, "embedded": BASE64,
//                           "prepared": BASE64, "stroke": "#ff0000"}}]}
//
// Every layer in order (the export's order), with its artwork's source
// (the user's file by absolute path, its bytes embedded on request, pictures
// the program made always embedded), its placement and its settings; and
// the machine the job was written for, so that the project exports the same
// G-code wherever it is opened. Numbers are written so that they read back
// exactly. Keys the version does not know are ignored.
//
// Failure: a file that cannot be read, is not JSON, is not a project, was
// written by a newer version, or holds a value that is missing or out of its
// range is refused whole, with what is wrong (Problem); nothing is read from
// it then. Saving writes the whole file or leaves the old one as it was.
// Units as in layers.h. Any thread; no Qt widgets.

#include "app/jobexport.h"
#include "app/layers.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace Project {

inline const QString kSuffix = QStringLiteral("kestrova");
constexpr int kVersion = 1;

// The machine a project's files are written for.
struct Machine {
    Gcode::DialectOptions dialect;
    bool nearestPathOrder = true;
    double tolerance = 0.01;       // mm, the layers' default
    double maxRate = 6000;         // mm/min
    double acceleration = 500;     // mm/s^2
    double junctionDeviation = 0.01;
    double maxFeed = 0;            // mm/min that bounds the sliders' feeds; 0: none
    bool airAssist = false;        // outline and CNC layers run M8 ... M9 (a layer may ask for it too)
    double cncFeedZ = 0;           // CNC layers' cut and travel heights
    double cncTravelZ = 0;

    bool operator==(const Machine &o) const;
    bool operator!=(const Machine &o) const { return !(*this == o); }
};

struct Document {
    Machine machine;
    std::vector<Layers::Layer> layers;
};

// What is wrong with a file that was not read.
struct Problem {
    enum class Kind { Unreadable, NotJson, NotAProject, Newer, Invalid };
    Kind kind = Kind::Unreadable;
    QString detail;  // the system's reason, the JSON error, or the value that is wrong ("layers[1].mode")
    int version = 0; // Newer: the file's version
};

// The machine of Config.ini: group Machine, and the CNC heights of group Vorlix.
Machine ConfiguredMachine();

// A job for the machine; its artwork is left for the caller (but for its
// CNC heights). MachineOf is the machine of a job.
JobExport::Job JobFor(const Machine &machine);
Machine MachineOf(const JobExport::Job &job);

// A layer's feeds and laser value: the sliders', the feeds given in mm/min
// over them, all within the machine's max_feed.
JobExport::MachineParams FeedsOf(const Layers::Settings &settings, const Machine &machine);

// The layers that are output, in order, as jobs for the project's machine;
// `prepared` holds each layer's artwork as made from its source
// (app/layerpreparation.h), one per layer, in the same order.
std::vector<JobExport::Job> OutputJobs(const Document &document, const std::vector<JobExport::Artwork> &prepared);

QByteArray ToJson(const Document &document);
std::variant<Document, Problem> FromJson(const QByteArray &json);

// Reads each layer's file into its embedded bytes; false, with the file
// that could not be read in `error`, when one cannot be.
bool EmbedFiles(Document &document, QString *error = nullptr);

// Writes the project whole or not at all; `error` says why not.
bool Save(const QString &path, const Document &document, QString *error = nullptr);
std::variant<Document, Problem> Load(const QString &path);

// True when the file name ends in ".kestrova".
bool IsProjectFile(const QString &path);

// The problem in English, for the command line.
QString Describe(const Problem &problem, const QString &path);

}  // namespace Project
