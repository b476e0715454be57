#pragma once
// Projects on the command line: `kestrova --export OUT.gcode P.kestrova`
// exports every output layer of the project into one file, for the machine
// the project was saved with (the command line's dialect, path order,
// tolerance, heights and motion limits over it), each layer's artwork made
// again from its source (app/layerpreparation.h); `--save-project FILE`
// beside an export writes the job as a project (with --embed, its files in
// it). The working files are those of the last layer made.
//
// Units as in headlessexport.h. GUI thread, offscreen. Failure: a project
// that cannot be read, a layer whose artwork cannot be made or lies outside
// the work area, or a project that cannot be written is told in one English
// line; OUT is then left as it was (a project that fails to be written after
// the export leaves the written OUT).

#include "app/headlessoptions.h"
#include "app/project.h"

#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

class QTextStream;

namespace HeadlessProject {

// The export of the project `o.input` to `o.output`; the time text, or why not.
std::variant<QString, HeadlessExport::Failure> Export(const HeadlessExport::Options &o, QTextStream &err);

// The project of a command-line export of one artwork: its file, the mode,
// threshold (none for gray or a drawing), place, size, speed and power the
// export used, over the job's machine.
Project::Document OfExport(const HeadlessExport::Options &o, const JobExport::Job &job, const QSizeF &size,
                           std::optional<int> threshold);

// Writes `document` to `o.saveProject` (its files embedded with --embed).
std::optional<HeadlessExport::Failure> Save(const HeadlessExport::Options &o, Project::Document document);

}  // namespace HeadlessProject
