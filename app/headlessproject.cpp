/*
 * Turns a saved project into one G-code file, and a single command-line export into a project.
 * Export loads the document, lays the command line's machine options over it and checks its
 * targets before it touches a working file; it then makes the output layers' artwork in turn and
 * hands the jobs to JobScript in one call. Save writes the project only after a successful report.
 * Export changes its own copy of the document, so the options reach both the G-code and a project
 * saved beside it.
 */
#include "app/headlessproject.h"

#include "app/headlessexport.h"
#include "app/jobscript.h"
#include "app/layerpreparation.h"
#include "common/machineconfig.h"
#include "common/userprompts.h"
#include "imageprep/imgbinaryedit.h"
#include "workspace/placement.h"

#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace HeadlessProject {

using HeadlessExport::Failure;
using HeadlessExport::kFailed;
using HeadlessExport::Options;

namespace {

// The command line's machine options over the project's machine.
void ApplyMachineOptions(const Options &o, Project::Machine &m)
{
    // Only an option that was given holds a value. With maxS 1000 in the project, a given 255
    // wins, while an empty option leaves the 1000.
    if (o.dialect)
        m.dialect.dialect = *o.dialect;
    if (o.maxS)
        m.dialect.maxS = *o.maxS;
    if (o.nearestPathOrder)
        m.nearestPathOrder = *o.nearestPathOrder;
    if (o.tolerance)
        m.tolerance = *o.tolerance;
    if (o.maxRate)
        m.maxRate = *o.maxRate;
    if (o.acceleration)
        m.acceleration = *o.acceleration;
    if (o.junctionDeviation)
        m.junctionDeviation = *o.junctionDeviation;
    if (o.cutZ)
        m.cncFeedZ = *o.cutZ;
    if (o.travelZ)
        m.cncTravelZ = *o.travelZ;
}

// The files the export reads: the project and its layers' files.
QStringList Inputs(const Options &o, const Project::Document &document)
{
    // The project comes first, then the file of each layer that names one. Layers that are not
    // output count too, so the export cannot overwrite their files either.
    QStringList inputs{o.input};
    for (const Layers::Layer &layer : document.layers)
        if (!layer.source.file.isEmpty())
            inputs << layer.source.file;
    return inputs;
}

// The project to write must be a file of its own, and not the G-code's.
std::optional<Failure> CheckProjectTarget(const Options &o, QStringList inputs)
{
    if (o.saveProject.isEmpty())
        return std::nullopt;
    if (std::optional<Failure> f = HeadlessExport::CheckTarget(o.saveProject))
        return f;
    // The G-code file is not among the inputs, so it needs this test of its own. IsSameFile
    // compares resolved paths, which also catches two spellings of one file.
    if (JobExport::IsSameFile(o.saveProject, o.output))
        return Failure{kFailed, QStringLiteral("Refusing to write the project over the G-code file %1.").arg(o.output)};
    // A project may be saved again over itself; it has been read.
    inputs.removeAll(o.input);
    // The list was passed by value, so taking the project out of it leaves the caller's list
    // whole.
    return HeadlessExport::CheckTargetIsFree(o.saveProject, inputs);
}

QString LayerName(int index, const Layers::Layer &layer)
{
    // Layers count from 1 in messages: index 0 named "Logo" gives "Layer 1 (Logo)". The name is
    // filled in last, so a "%1" inside it is not taken for a place to fill.
    return layer.name.isEmpty() ? QStringLiteral("Layer %1").arg(index + 1)
                                : QStringLiteral("Layer %1 (%2)").arg(index + 1).arg(layer.name);
}

}  // namespace

std::variant<QString, Failure> Export(const Options &o, QTextStream &)
{
    const std::variant<Project::Document, Project::Problem> loaded = Project::Load(o.input);
    if (const auto *problem = std::get_if<Project::Problem>(&loaded))
        return Failure{kFailed, Project::Describe(*problem, o.input)};
    // A copy, because the loaded value is const and the machine options are written into it.
    Project::Document document = std::get<Project::Document>(loaded);
    ApplyMachineOptions(o, document.machine);
    const QStringList inputs = Inputs(o, document);
    if (std::optional<Failure> f = HeadlessExport::CheckTarget(o.output))
        return *f;
    if (std::optional<Failure> f = HeadlessExport::CheckTargetIsFree(o.output, inputs))
        return *f;
    if (std::optional<Failure> f = CheckProjectTarget(o, inputs))
        return *f;
    if (std::optional<Failure> f = HeadlessExport::CheckWorkingFolder(o))
        return *f;
    const std::vector<Layers::Layer> &layers = document.layers;
    // Report below falls back on jobs.front(), so a project without an output layer must be
    // refused here, while the working files are still untouched.
    if (std::none_of(layers.cbegin(), layers.cend(), [](const Layers::Layer &l) { return l.output; }))
        return Failure{kFailed, QStringLiteral("No layer of %1 is set to be output; %2 was not written.")
                                    .arg(o.input, o.output)};

    // From here on the working folder changes. A failure in the loop below still returns before
    // JobScript is given the output file.
    JobExport::RemoveWorkingFiles();
    ImgBinaryEdit editor;
    const QString folder = QFileInfo(o.input).absolutePath();
    std::vector<JobExport::Artwork> prepared;
    for (int i = 0; i < int(layers.size()); ++i) {
        const Layers::Layer &layer = layers[std::size_t(i)];
        if (!layer.output) {
            // An empty artwork holds the place of a skipped layer, so that prepared[i] belongs to
            // layers[i]. With the second of three layers off there are still three entries;
            // without this one the third layer's artwork would stand at the second's index.
            prepared.emplace_back();
            continue;
        }
        const LayerPreparation::Prepared made = LayerPreparation::Prepare(layer, editor, folder);
        if (!made.Made())
            return Failure{kFailed, QStringLiteral("%1: %2 %3 was not written.")
                                        .arg(LayerName(i, layer), made.problem, o.output)};
        // One layer outside the area ends the whole export, even when the layers before it were
        // made without trouble.
        if (!Placement::InsideWorkArea(layer.position, layer.size))
            return Failure{kFailed, QStringLiteral("Out of the preview area!!! %1 (%2 x %3 mm at %4, %5) must lie "
                                                   "inside the 170 x 200 mm work area; %6 was not written.")
                                        .arg(LayerName(i, layer))
                                        .arg(layer.size.width())
                                        .arg(layer.size.height())
                                        .arg(layer.position.x())
                                        .arg(layer.position.y())
                                        .arg(o.output)};
        prepared.push_back(made.artwork);
    }
    const std::vector<JobExport::Job> jobs = Project::OutputJobs(document, prepared);
    JobScript::Seams seams;
    seams.diagnostics = nullptr;  // standard output carries the time text alone
    // A converter's notice of a file it could not write comes back in the
    // outcome, which the command line words itself.
    const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler([](const UserPrompts::Notice &, QWidget *) {});
    const JobScript::Outcome outcome = JobScript::Export(jobs, o.output, seams);
    // The earlier handler goes back at once, before a return below could leave the silent one in
    // place.
    UserPrompts::SetNoticeHandler(before);
    // Report takes a single job. One refused for its heights goes before the first, so with job 1
    // fine and job 2 refused the report is given job 2.
    const auto refused = std::find_if(jobs.cbegin(), jobs.cend(), &JobExport::CncHeightsRefused);
    std::variant<QString, Failure> result =
        HeadlessExport::Report(outcome, refused != jobs.cend() ? *refused : jobs.front(), o);
    // Text in the result means that the G-code was written. A failing Save then replaces the time
    // text with its own failure.
    if (std::holds_alternative<QString>(result) && !o.saveProject.isEmpty()) {
        if (std::optional<Failure> f = Save(o, document))
            return *f;
    }
    return result;
}

Project::Document OfExport(const Options &o, const JobExport::Job &job, const QSizeF &size,
                           std::optional<int> threshold)
{
    Project::Document document;
    document.machine = Project::MachineOf(job);
    // The feed limit is read from the configuration here and replaces whatever MachineOf put
    // there.
    document.machine.maxFeed = MachineConfig::Load().maxFeed;
    Layers::Layer layer;
    layer.name = QFileInfo(o.input).fileName();
    layer.colour = Layers::PaletteColour(0);
    layer.settings.kind = o.kind;
    layer.settings.speed = o.speed;
    layer.settings.power = o.power;
    layer.settings.feed = o.feed;
    layer.settings.travelFeed = o.travelFeed;
    layer.settings.raster = job.artwork.raster;
    layer.settings.cutting = job.artwork.cutting;
    // The pass count stands both in the cutting settings and in a field of its own; the two must
    // agree.
    layer.settings.passes = job.artwork.cutting.passes;
    const bool drawing = JobExport::IsSvgFile(o.input);
    layer.source.type = drawing ? Layers::Source::Type::Drawing : Layers::Source::Type::Picture;
    // An absolute path still finds the artwork when the project is saved in, or opened from,
    // another folder.
    layer.source.file = QFileInfo(o.input).absoluteFilePath();
    // A drawing or a gray picture keeps the source's initial threshold, whatever the caller
    // passed.
    if (!drawing && o.kind != JobExport::JobKind::RasterGray)
        layer.source.threshold = threshold;
    layer.position = o.position;
    layer.size = size;
    document.layers.push_back(layer);
    return document;
}

std::optional<Failure> Save(const Options &o, Project::Document document)
{
    QString error;
    // Embedding comes first, so a file that cannot be read stops the save before the project is
    // written. It changes the document, which was taken by value and so leaves the caller's as it
    // was.
    if (o.embed && !Project::EmbedFiles(document, &error))
        return Failure{kFailed, QStringLiteral("%1 was written, but the project %2 was not: cannot read %3.")
                                    .arg(o.output, o.saveProject, error)};
    if (!Project::Save(o.saveProject, document, &error))
        return Failure{kFailed, QStringLiteral("%1 was written, but the project %2 was not: %3.")
                                    .arg(o.output, o.saveProject, error)};
    return std::nullopt;
}

}  // namespace HeadlessProject
