#include "app/headlessexport.h"
#include "common/settings.h"

#include "app/headlessestimate.h"
#include "app/headlessoptions.h"
#include "app/headlessproject.h"
#include "app/headlesstestgrid.h"
#include "app/headlesspreview.h"
#include "app/rastersettings.h"

#include "imageprep/imgbinaryedit.h"
#include "imageprep/threshold.h"
#include "app/jobexport.h"
#include "app/jobscript.h"
#include "common/machineconfig.h"
#include "materials/materialstore.h"
#include "workspace/placement.h"
#include "common/picturefile.h"
#include "common/userprompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace HeadlessExport {
namespace {

using JobExport::JobKind;

// Speed and power of a named preset of the interface language's preset file.
std::optional<Failure> ApplyMaterial(Options &o)
{
    MaterialStore &store = MaterialStore::instance();
    if (!store.FindLanguage())
        store.languageIndex = 0;
    if (!store.Load()) {
        const QString file = store.FileName();
        return Failure{kFailed, file.isEmpty()
                                    ? QStringLiteral("The Korean interface has no material file.")
                                    : QStringLiteral("No usable material file %1 in this folder.").arg(file)};
    }
    const Material *m = store.Find(o.material);
    if (!m)
        return Failure{kFailed, QStringLiteral("Unknown material '%1' (in %2).").arg(o.material, store.FileName())};
    o.speed = int(std::clamp(m->currentSpeed, 0.0f, 100.0f));
    o.power = int(std::clamp(m->currentPower, 0.0f, 100.0f));
    return std::nullopt;
}

// The input, read before the working files are cleared (it may be one of them).
struct Input {
    bool svg = false;
    QImage picture;
    QByteArray drawing;
    QString warning;  // the picture was read, but the user should know this
};

std::variant<Input, Failure> ReadInput(const Options &o)
{
    Input in;
    in.svg = JobExport::IsSvgFile(o.input);
    if (in.svg) {
        QString detail;
        const PictureFile::Problem problem = JobExport::ReadDrawing(o.input, &in.drawing, &detail);
        if (problem != PictureFile::Problem::None)
            return Failure{kFailed, PictureFile::DescribeProblem(problem, o.input, detail)};
        if (!JobExport::IsVectorJob(o.kind))
            return Failure{kFailed, QStringLiteral("%1 is an SVG drawing: it can only be exported in "
                                                   "outline or cnc mode (please select the outline mode).")
                                        .arg(o.input)};
        return in;
    }
    PictureFile::Picture read = PictureFile::Read(o.input);
    if (read.problem != PictureFile::Problem::None)
        return Failure{kFailed, PictureFile::Describe(read, o.input)};
    if (read.incomplete)
        in.warning = PictureFile::DescribeIncomplete(o.input);
    in.picture = std::move(read.image);
    return in;
}

}  // namespace

// The target must not be an input or a file the job itself writes or reads.
std::optional<Failure> CheckTargetIsFree(const QString &output, const QStringList &inputs)
{
    const QString taken = JobExport::ProtectedFileAt(output, inputs);
    if (taken.isEmpty())
        return std::nullopt;
    for (const QString &input : inputs)
        if (JobExport::IsSameFile(taken, input))
            return Failure{kFailed, QStringLiteral("Refusing to write %1: it is the input file %2.").arg(output, input)};
    return Failure{kFailed, QStringLiteral("Refusing to write %1: it is Kestrova's own file %2 in the working "
                                           "folder; choose another name.").arg(output, taken)};
}

// A folder in the place of a working file stops the job before it starts.
std::optional<Failure> CheckWorkingFolder(const Options &o)
{
    const QString blocked = JobExport::WorkingFileBlockedByFolder();
    if (blocked.isEmpty())
        return std::nullopt;
    return Failure{kFailed, QStringLiteral("Cannot export %1 to %2: the working folder %3 holds a folder "
                                           "named %4, where Kestrova writes its working file of that name; "
                                           "rename or remove that folder.")
                                .arg(o.input, o.output, QDir::currentPath(), blocked)};
}

// The target must be a file in an existing folder; checked before any work.
std::optional<Failure> CheckTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isDir())
        return Failure{kFailed, QStringLiteral("Cannot write %1: it is a folder.").arg(target)};
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return Failure{kFailed, QStringLiteral("Cannot write %1: the folder %2 does not exist.")
                                    .arg(target, folder.filePath())};
    if (!folder.isWritable())
        return Failure{kFailed, QStringLiteral("Cannot write %1: the folder is not writable.").arg(target)};
    return std::nullopt;
}

namespace {

const QString kSliceFile = QStringLiteral("Slice.ini");
const QString kRememberedThreshold = QStringLiteral("Slice/thread_hold");

bool HasRememberedThreshold()
{
    return QSettings(kSliceFile, QSettings::IniFormat).contains(kRememberedThreshold);
}

// Makes black_white.jpg with the threshold editor, as its Finish button does:
// thresholded (or gray) picture, threshold remembered in Slice.ini. Without
// --threshold and without a remembered one, the threshold is Otsu's automatic
// one, reported through `automatic`; it is used for this picture only and not
// remembered, so the next picture gets its own. False, with the editor's own
// words in `error`, when the picture was not written.
// `prepared`, when given, gets the prepared picture before it is written.
bool PreparePicture(const Input &in, const Options &o, ImgBinaryEdit &editor, std::optional<int> *automatic,
                    QString *error, const std::function<void(const QImage &)> &prepared = {})
{
    const bool raster = !JobExport::IsVectorJob(o.kind);
    const bool thresholded = o.kind != JobKind::RasterGray && o.raster.dither == Raster::DitherKind::Threshold;
    if (thresholded && !o.threshold && !HasRememberedThreshold())
        *automatic = OtsuThreshold(in.picture);
    // A raster job's tone and dither shape the working picture.
    if (raster)
        editor.SetRasterLook(o.raster);
    // Both choices are made before the picture comes, so it is prepared once:
    // made gray, or thresholded at the chosen (remembered) value.
    if (!thresholded)
        editor.SetGrayMode(true);
    else if (o.threshold)
        editor.SlotHorizontalSliderValueChanged(*o.threshold);
    else if (*automatic)
        editor.SlotHorizontalSliderValueChanged(**automatic);
    editor.SetImage(in.picture);
    if (prepared)
        prepared(editor.Result());
    // The editor tells a failed write as a notice; here it becomes the message.
    QString notice;
    const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler(
        [&notice](const UserPrompts::Notice &n, QWidget *) { notice = n.text; });
    editor.on_btnFinish_clicked();
    UserPrompts::SetNoticeHandler(before);
    if (*automatic)
        QSettings(kSliceFile, QSettings::IniFormat).remove(kRememberedThreshold);
    if (QFileInfo::exists(JobExport::kWorkingPicture))
        return true;
    *error = notice.isEmpty() ? QStringLiteral("Cannot write the working picture %1.").arg(JobExport::kWorkingPicture)
                              : notice + QLatin1Char('.');
    return false;
}

// The trace of a vector job, run on a worker thread while the editor writes
// the working picture: it takes the thresholded picture in memory, not that
// file. Overlapping the two saves the JPEG write (about 20 ms of a 2000 x 2000
// picture, bench_export). The drawing in memory is handed on as soon as it is
// made, so the conversion runs while the drawing's file is still written
// (about 12 ms). Made, finished and destroyed on the GUI thread.
class TraceBeside {
public:
    ~TraceBeside() { Wait(); }
    void Start(const QImage &picture)
    {
        if (picture.isNull())
            return;  // nothing was prepared, and nothing is written
        run = std::make_unique<JobExport::TraceRun>(picture, true, [this](std::shared_ptr<const SvgDrawing> d) {
            const std::lock_guard<std::mutex> lock(mutex);
            early = std::move(d);
            told = true;
            changed.notify_all();
        });
        worker = std::thread([this] {
            const bool ok = run->Run(&error);
            const std::lock_guard<std::mutex> lock(mutex);
            traced = ok;
            ended = true;
            changed.notify_all();
        });
    }
    // Waits until the drawing in memory is made or the trace has ended: the
    // page, and the drawing (null when none was made). It holds only when
    // Finish then answers true.
    void AwaitDrawing(QSize *page, std::shared_ptr<const SvgDrawing> *drawing)
    {
        if (!run)
            return;
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return told || ended; });
        *drawing = early;
        *page = run->Page();
    }
    // Waits for the trace: false, with `why`, when the drawing was not written.
    bool Finish(QSize *page, QString *why)
    {
        Wait();
        if (!run)
            return false;
        *page = run->Page();
        *why = error;
        return traced;
    }

private:
    void Wait()
    {
        if (worker.joinable())
            worker.join();
    }
    std::unique_ptr<JobExport::TraceRun> run;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    bool told = false, ended = false;
    std::shared_ptr<const SvgDrawing> early;
    bool traced = false;
    QString error;
};

// Written whole or not at all; `error` says why not.
bool WriteWorkingDrawing(const QByteArray &drawing, QString *error)
{
    QSaveFile file(JobExport::kWorkingDrawing);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!PictureFile::WriteAll(file, drawing.constData(), drawing.size(), error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

Failure DrawingNotWritten(const Options &o, const QString &why)
{
    return {kFailed, QStringLiteral("Cannot write the working drawing %1: %2; %3 was not written.")
                         .arg(JobExport::kWorkingDrawing, why, o.output)};
}

float ReadSettingNumber(const char *key)
{
    return IniSettings::Vorlix::Read(key).toString().toFloat();
}

}  // namespace

// The machine of group Machine in Config.ini, with the command line's limits.
Gcode::MotionLimits MachineLimits(const Options &o)
{
    const MachineConfig::Values machine = MachineConfig::Load();
    return Gcode::MotionLimits::Uniform(o.maxRate.value_or(machine.maxRate),
                                        o.acceleration.value_or(machine.acceleration),
                                        o.junctionDeviation.value_or(machine.junctionDeviation))
        .WithZ(machine.maxRateZ, machine.accelerationZ);
}

// The feeds: the speed slider's, or those given in mm/min; a given feed above
// the machine's max_feed is refused, the slider's are kept within it.
std::optional<Failure> ApplyFeeds(const Options &o, double maxFeed, JobExport::MachineParams &params)
{
    for (const auto &[given, name] : {std::pair{o.feed, "feed"}, std::pair{o.travelFeed, "travel-feed"}}) {
        if (given && maxFeed > 0 && *given > maxFeed)
            return Failure{kFailed, QStringLiteral("--%1 %2 mm/min is faster than the machine's max_feed of %3 mm/min "
                                                   "(Config.ini [Machine]); nothing was written.")
                                        .arg(QLatin1String(name)).arg(*given).arg(maxFeed)};
    }
    params.feed = RasterSettings::Bounded(o.feed.value_or(params.feed), maxFeed);
    params.travel = RasterSettings::Bounded(o.travelFeed.value_or(params.travel), maxFeed);
    return std::nullopt;
}

// The raster settings of the command line over those of the machine.
RasterOptions RasterOptionsOf(const Options &o, const MachineConfig::Values &machine, Gcode::Dialect dialect)
{
    RasterOptions options = RasterSettings::WithMachine(o.raster, machine, dialect);
    if (o.overscanGiven) {
        options.overscanMm = o.raster.overscanMm;
        options.overscanAuto = o.raster.overscanAuto;
    }
    if (o.scanOffsetGiven)
        options.scanOffsetMm = o.raster.scanOffsetMm;
    return options;
}

// The job for the machine of Config.ini, with the command line's dialect,
// machine limits and path order over it; the artwork's CNC heights are the
// command line's, else Config.ini's.
JobExport::Job JobOfOptions(const Options &o)
{
    JobExport::Job job = JobExport::JobForConfiguredMachine();
    if (o.dialect)
        job.dialect.dialect = *o.dialect;
    if (o.maxS)
        job.dialect.maxS = *o.maxS;
    job.machine = MachineLimits(o);
    if (o.nearestPathOrder)
        job.nearestPathOrder = *o.nearestPathOrder;
    if (o.tolerance)
        job.tolerance = *o.tolerance;
    job.airAssist = job.airAssist || o.air;
    job.artwork.kind = o.kind;
    job.artwork.cncFeedZ = o.cutZ ? float(*o.cutZ) : ReadSettingNumber(IniSettings::Vorlix::kCncFeedZ);
    job.artwork.cncTravelZ = o.travelZ ? float(*o.travelZ) : ReadSettingNumber(IniSettings::Vorlix::kCncTravelZ);
    return job;
}

namespace {

Failure HeightsRefused(const JobExport::Job &job)
{
    return {kFailed, QStringLiteral("The travel Z (%1 mm) must lie above the cut Z (%2 mm) in a grbl CNC job; "
                                    "nothing was written.")
                         .arg(double(job.artwork.cncTravelZ)).arg(double(job.artwork.cncFeedZ))};
}

}  // namespace

// The export's outcome as the command line tells it: the time text, or a
// failure; what the SVG reader said about the drawing goes to standard error.
std::variant<QString, Failure> Report(const JobScript::Outcome &outcome, const JobExport::Job &job, const Options &o)
{
    switch (outcome.stop) {
    case JobScript::Stop::None:
    case JobScript::Stop::NotHandedOver:
        for (const QString &message : outcome.drawingMessages)
            std::fprintf(stderr, "warning: %s: %s\n", qPrintable(o.input), qPrintable(message));
        if (outcome.Exported())
            return outcome.timeText;
        return Failure{kFailed, QStringLiteral("Cannot write %1: %2.").arg(o.output, outcome.detail)};
    case JobScript::Stop::HeightsRefused:
        return HeightsRefused(job);
    case JobScript::Stop::MixedTools:
        return Failure{kFailed, QStringLiteral("A job cannot hold CNC layers and laser layers together; %1 was "
                                               "not written.").arg(o.output)};
    case JobScript::Stop::NothingToExport:
        return Failure{kFailed, QStringLiteral("No layer is set to be output; %1 was not written.").arg(o.output)};
    case JobScript::Stop::FeedRefused:
        return Failure{kFailed, QStringLiteral("The burn feed is %1 mm/min and the travel feed %2 mm/min: a feed of 0 "
                                               "(a --speed of 0) would make the machine refuse every burn; nothing "
                                               "was written.")
                                    .arg(job.artwork.params.feed).arg(job.artwork.params.travel)};
    case JobScript::Stop::Interrupted:
        return DrawingNotWritten(o, outcome.detail);
    case JobScript::Stop::NotConverted:
        break;
    }
    if (!outcome.drawingMessages.isEmpty())
        return Failure{kFailed, QStringLiteral("Cannot convert %1: %2 %3 was not written.")
                                    .arg(o.input, outcome.drawingMessages.join(QLatin1Char(' ')), o.output)};
    if (!outcome.detail.isEmpty())
        return Failure{kFailed, QStringLiteral("Cannot write the working G-code %1: %2; %3 was not written.")
                                    .arg(JobExport::kWorkingGcode, outcome.detail, o.output)};
    return Failure{kFailed, QStringLiteral("The conversion wrote no G-code; %1 was not written.").arg(o.output)};
}

namespace {

// Everything after a valid command line; returns the time text or a failure.
// Notes on how the job was made (the automatic threshold) go to `err`.
std::variant<QString, Failure> Export(Options o, QTextStream &err)
{
    // Refused before anything is read or written.
    if (const JobExport::Job heights = JobOfOptions(o); JobExport::CncHeightsRefused(heights))
        return HeightsRefused(heights);
    JobExport::MachineParams feeds;
    const MachineConfig::Values machine = MachineConfig::Load();
    if (std::optional<Failure> f = ApplyFeeds(o, machine.maxFeed, feeds))
        return *f;
    if (!o.material.isEmpty()) {
        if (std::optional<Failure> f = ApplyMaterial(o))
            return *f;
    }
    // A picture is decoded on a worker thread while the threshold editor, a
    // widget with its forms and fonts, is made here (about 10 ms); a drawing
    // is read here, as Qt's SVG renderer may touch fonts.
    std::future<std::variant<Input, Failure>> reading =
        std::async(JobExport::IsSvgFile(o.input) ? std::launch::deferred : std::launch::async,
                   [&o] { return ReadInput(o); });
    ImgBinaryEdit editor;
    editor.SetPreviewsShown(false);
    // A raster job converts the working picture as its file reads, decoded
    // while it is written rather than read back afterwards.
    editor.KeepWrittenPicture(!JobExport::IsVectorJob(o.kind));
    std::variant<Input, Failure> read = reading.get();
    if (auto *f = std::get_if<Failure>(&read))
        return *f;
    const Input &in = std::get<Input>(read);
    if (std::optional<Failure> f = CheckTarget(o.output))
        return *f;
    if (std::optional<Failure> f = CheckTargetIsFree(o.output, {o.input}))
        return *f;
    if (std::optional<Failure> f = CheckWorkingFolder(o))
        return *f;
    if (!o.saveProject.isEmpty()) {
        if (std::optional<Failure> f = CheckTarget(o.saveProject))
            return *f;
        if (std::optional<Failure> f = CheckTargetIsFree(o.saveProject, {o.input, o.output}))
            return *f;
    }
    if (!in.warning.isEmpty()) {
        err << "kestrova: warning: " << in.warning << '\n';
        err.flush();
    }

    JobExport::RemoveWorkingFiles();
    QSizeF placed;
    std::shared_ptr<const SvgDrawing> traced;  // the working drawing as read, when it was traced here
    // A vector job traces the picture just prepared, as it is in memory, while
    // it is written; neither file is read back.
    TraceBeside trace;
    if (in.svg) {
        QString error;
        if (!WriteWorkingDrawing(in.drawing, &error))
            return Failure{kFailed, QStringLiteral("Cannot write the working drawing %1: %2.")
                                        .arg(JobExport::kWorkingDrawing, error)};
        placed = Placement::DrawingPlacedSize(in.drawing);
    } else {
        QString error;
        std::optional<int> automatic;
        const bool vector = JobExport::IsVectorJob(o.kind);
        std::function<void(const QImage &)> startTrace;
        if (vector)
            startTrace = [&trace](const QImage &picture) { trace.Start(picture); };
        if (!PreparePicture(in, o, editor, &automatic, &error, startTrace)) {
            QSize page;
            QString ignored;
            if (trace.Finish(&page, &ignored))
                QFile::remove(JobExport::kWorkingDrawing);
            return Failure{kFailed, error};
        }
        if (automatic) {
            err << "kestrova: no --threshold given and none remembered; automatic threshold "
                << *automatic << " (Otsu's method)\n";
            err.flush();
        }
        if (vector) {
            // The drawing's page is known: the drawing is not loaded for its size,
            // and it is converted as it is in memory, not read back. Without a
            // drawing in memory its file is converted, so that must be whole first.
            QSize page;
            trace.AwaitDrawing(&page, &traced);
            if (!traced && !trace.Finish(&page, &error))
                return DrawingNotWritten(o, error);
            placed = Placement::DrawingPlacedSize(page, QSizeF(0, 0));  // no size in mm
        } else {
            placed = Placement::PicturePlacedSize(in.picture.size());
        }
    }
    if (placed.isEmpty())
        return Failure{kFailed, QStringLiteral("The artwork of %1 is empty: there is nothing to engrave.").arg(o.input)};

    // The sizes the window's boxes would show, and the item they give.
    const QSizeF size = Placement::ShownSize(placed, o.width, o.height);
    const QSizeF item = Placement::ItemSize(placed, size, o.width || o.height);
    if (!Placement::InsideWorkArea(o.position, item))
        return Failure{kFailed, QStringLiteral("Out of the preview area!!! The artwork (%1 x %2 mm at %3, %4) "
                                               "must lie inside the 170 x 200 mm work area.")
                                    .arg(size.width()).arg(size.height()).arg(o.position.x()).arg(o.position.y())};

    JobExport::Job job = JobOfOptions(o);
    JobScript::ArtworkChoice choice;
    choice.kind = o.kind;
    choice.position = o.position;
    choice.size = size;
    choice.sourcePixelWidth = editor.SourceWidth();
    choice.params = JobExport::ComputeMachineParams(o.speed, o.power);
    ApplyFeeds(o, machine.maxFeed, choice.params);
    choice.cncFeedZ = job.artwork.cncFeedZ;
    choice.cncTravelZ = job.artwork.cncTravelZ;
    choice.cutting = o.cutting;
    choice.cutting.traced = !in.svg;
    choice.raster = RasterOptionsOf(o, machine, job.dialect.dialect);
    job.artwork = JobScript::PlacedArtwork(choice);
    job.artwork.drawing = traced;
    job.artwork.picture = editor.WrittenPicture();

    JobScript::Seams seams;
    // Standard output carries the time text alone.
    seams.diagnostics = nullptr;
    // The drawing's file was finished beside the conversion; a job whose
    // working drawing is not whole hands nothing over.
    seams.afterConversion = [&]() -> QString {
        QSize page;
        QString unwritten;
        if (traced && !trace.Finish(&page, &unwritten))
            return unwritten;
        return QString();
    };
    // A converter's notice of a file it could not write comes back in the
    // outcome, which the command line words itself.
    const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler([](const UserPrompts::Notice &, QWidget *) {});
    const JobScript::Outcome outcome = JobScript::Export(job, o.output, seams);
    UserPrompts::SetNoticeHandler(before);
    std::variant<QString, Failure> result = Report(outcome, job, o);
    if (std::holds_alternative<QString>(result) && !o.saveProject.isEmpty()) {
        const std::optional<int> threshold = in.svg ? std::nullopt : editor.ResultThreshold();
        if (std::optional<Failure> f = HeadlessProject::Save(o, HeadlessProject::OfExport(o, job, size, threshold)))
            return *f;
    }
    return result;
}

std::variant<QString, Failure> Estimate(const Options &o)
{
    QString error;
    const std::optional<HeadlessEstimate::FileEstimate> estimate =
        HeadlessEstimate::EstimateFile(o.estimate, MachineLimits(o), &error);
    if (!estimate)
        return Failure{kFailed, QStringLiteral("Cannot read %1: %2.").arg(o.estimate, error)};
    return HeadlessEstimate::Report(*estimate);
}

}  // namespace

bool IsRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--") || arg == "-h")
            return true;
    }
    return false;
}

int Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    std::variant<Options, Failure> parsed = ParseOptions(arguments);
    std::variant<QString, Failure> outcome = Failure{};
    if (auto *o = std::get_if<Options>(&parsed)) {
        if (o->help) {
            out << Usage();
            out.flush();
            return kSuccess;
        }
        if (!o->estimate.isEmpty()) {
            outcome = Estimate(*o);
        } else {
            if (std::optional<Failure> f = o->preview.isEmpty() ? std::nullopt : CheckPreviewTarget(*o))
                outcome = *f;
            else
                outcome = o->PreviewOnly()    ? WritePreview(o->input, *o)
                          : o->testGrid       ? HeadlessTestGrid::Export(*o)
                          : o->ProjectInput() ? HeadlessProject::Export(*o, err)
                                              : Export(*o, err);
            if (!o->PreviewOnly() && !o->preview.isEmpty() && std::holds_alternative<QString>(outcome)) {
                const std::variant<QString, Failure> preview = WritePreview(o->output, *o);
                if (auto *line = std::get_if<QString>(&preview))
                    outcome = std::get<QString>(outcome) + QLatin1Char('\n') + *line;
                else
                    outcome = preview;
            }
        }
    } else {
        outcome = std::get<Failure>(parsed);
    }
    if (auto *f = std::get_if<Failure>(&outcome)) {
        err << "kestrova: " << f->message << '\n';
        if (f->code == kBadCommandLine)
            err << "Try 'kestrova --help'.\n";
        err.flush();
        return f->code;
    }
    out << std::get<QString>(outcome) << '\n';
    out.flush();
    return kSuccess;
}

int Main(int argc, char **argv)
{
    // No window is ever shown: the offscreen platform needs no display, and
    // notices of the subsystems become lines on standard error.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTROVA_HEADLESS", "1");
    // The diagnostics of Qt and of the subsystems stay out of the command
    // line's output, which reports every failure itself; QT_LOGGING_RULES can
    // bring them back (for example "*.debug=true").
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Run(QCoreApplication::arguments(), out, err);
}

}  // namespace HeadlessExport
