#pragma once
// The export pipeline shared by the main window and the command line, kept
// free of widgets: the working files, the job types, the speed and power
// arithmetic, the conversion of the working picture or drawing into
// local.gcode, the time text, and the copy of local.gcode to the user's file.
//
// Units: positions and sizes are workspace millimetres (origin at the work
// area's top-left corner, y downwards); feeds are mm/min; the laser value is
// the M106 S value, 0 to 255. Every file name is relative to the working folder.
//
// Threads: everything here runs on the GUI thread, except Run() of a
// ConversionRun or a TraceRun, which may run on a worker thread (the window
// does so, the command line does not). One trace and one conversion at a
// time, as both write working files; a conversion takes all its settings from
// its job.
//
// Failure reporting: ConvertToLocalGcode answers whether a G-code file was
// written; CopyLocalGcodeTo answers whether the target now holds it, and leaves
// the target as it was when it does not. No messages are shown here.

#include "common/picturefile.h"
#include "common/workingfiles.h"
#include "gcode/dialect.h"
#include "gcode/motionplanner.h"
#include "vector/vectorparams.h"
#include "raster/rasteroptions.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class Bitmap2Svg;
struct SvgDrawing;
namespace Gcode {
class LineTimer;
class Writer;
}

namespace JobExport {

// Working files that pass work between the steps of a job.
inline const QString kWorkingPicture = QString::fromLatin1(WorkingFile::kPicture);
inline const QString kWorkingDrawing = QString::fromLatin1(WorkingFile::kDrawing);
inline const QString kWorkingGcode = QString::fromLatin1(WorkingFile::kGcode);

// Every working file of the program that clearing a job removes.
QStringList WorkingFiles();
void RemoveWorkingFiles();

// The program's own files in the working folder that no export may write
// over: the working files above, the text-to-QR picture, the settings files,
// the material presets and the stored G-code header and footer.
QStringList ProgramFiles();

// True when both names lead to the same file (canonical paths, so "./a",
// "a" and a symbolic link to it are one file; a file that does not exist yet
// is compared by its folder's canonical path and its name).
bool IsSameFile(const QString &a, const QString &b);

// The file that `target` would write over, if it is one of `inputs` or one
// of ProgramFiles(); empty when the target is free to be written.
QString ProtectedFileAt(const QString &target, const QStringList &inputs);

// The first working file that is a folder in the working folder (so the job
// cannot write it), or an empty text.
QString WorkingFileBlockedByFolder();

// True when the file name's suffix is exactly "svg" (so "SVG" counts as a picture).
bool IsSvgFile(const QString &path);
// True when the file name's suffix is "dxf" in any case (CAD programs write "DXF").
bool IsDxfFile(const QString &path);
// A drawing rather than a picture: an SVG or a DXF file.
inline bool IsDrawingFile(const QString &path) { return IsSvgFile(path) || IsDxfFile(path); }

// Reads a drawing the user chose: the same file checks as a picture, then a
// parse with Qt's SVG renderer; a DXF file is first made into the SVG
// document in millimetres that stands for it (vector/dxfreader.h, splines
// within Machine/tolerance). The SVG text comes back in `text`; `detail`
// says why a drawing cannot be read where the readers tell, `notes` what a
// DXF conversion left out.
PictureFile::Problem ReadDrawing(const QString &path, QByteArray *text = nullptr,
                                 QString *detail = nullptr, QStringList *notes = nullptr);

enum class JobKind { RasterBlackWhite, RasterGray, VectorLaser, VectorCnc };

inline bool IsVectorJob(JobKind kind)
{
    return kind == JobKind::VectorLaser || kind == JobKind::VectorCnc;
}

// Feeds and laser value from the two sliders (0 to 100), in integers with
// truncating division: travel = speed * speedFactor * 12, feed = speed *
// speedFactor * 60 / 100, laser = power * powerScale / 100.
struct MachineParams {
    int travel = 0;
    int feed = 0;
    int laser = 0;
};
MachineParams ComputeMachineParams(int speed, int power, int speedFactor = 30,
                                   int powerScale = 255);

// "59s", "1min 1s", "1h 2min 5s" from seconds (truncated to whole seconds);
// empty for a negative, infinite or undefined time. The formats pass through
// the main window's translation lookup.
QString FormatEstimatedTime(float seconds);

// Puts an opened SVG file in place as the working drawing (a copy, unless the
// path is the working drawing itself; a DXF file's SVG document for a DXF
// file). False when the copy failed.
bool CopySvgToWorkingDrawing(const QString &path);

// Traces the working picture into a fresh working drawing. False, with no
// drawing left behind and `error` saying why, when the drawing could not be
// written completely (a full disk).
bool TraceWorkingPicture(QString *error = nullptr);
// The same for the working picture at hand in memory (what was just written
// to the working picture's file, which is then not read again); `page` gets the
// drawing's page in pixels (empty when nothing was traced), the default size
// its renderer would report.
bool TraceWorkingPicture(const QImage &picture, QSize *page, QString *error = nullptr);

// Progress of a running conversion: `done` of `total` units (picture rows of
// a raster job, drawing paths of a vector job). Called on the converting
// thread, often: keep it cheap.
using Progress = std::function<void(qint64 done, qint64 total)>;

// TraceWorkingPicture in two steps: made on the GUI thread (the tracer is a Qt
// object of that thread), Run() once on any thread, destroyed on the GUI
// thread after Run() has returned. Run() answers as TraceWorkingPicture does.
class TraceRun {
public:
    TraceRun();
    // Called once from Run(), on a thread of its own, as soon as the drawing in
    // memory is made (null where Drawing() would be), while the file may still
    // be being written; it holds only when Run() then answers true.
    using DrawingMade = std::function<void(std::shared_ptr<const SvgDrawing>)>;
    // Traces `picture`, the working picture at hand, instead of reading its file;
    // with `makeDrawing`, Run() also makes the drawing in memory (Drawing()) and
    // tells `made` of it first.
    explicit TraceRun(const QImage &picture, bool makeDrawing = false, DrawingMade made = {});
    ~TraceRun();
    TraceRun(const TraceRun &) = delete;
    TraceRun &operator=(const TraceRun &) = delete;
    bool Run(QString *error = nullptr);
    // The drawing's page in pixels once Run() has traced (empty without outlines).
    QSize Page() const;
    // Once Run() has written the drawing: what the SVG reader makes of that
    // file, made from the trace without reading it (vector/svgreader.h). Null
    // unless asked for, when nothing was written, or when the reader would
    // refuse the file (the file's conversion then tells why).
    std::shared_ptr<const SvgDrawing> Drawing() const;

private:
    std::shared_ptr<const SvgDrawing> MakeDrawing() const;

    std::unique_ptr<Bitmap2Svg> tracer;
    QImage picture;
    bool makeDrawing = false;
    DrawingMade made;
    std::shared_ptr<const SvgDrawing> drawing;
};

// The working drawing a trace made in memory, kept for the export as long as
// the working drawing's file is the one the trace wrote (same size and time):
// the export then converts it without parsing the file again.
class KeptDrawing {
public:
    void Keep(std::shared_ptr<const SvgDrawing> drawing);
    // The drawing, or null when none is kept or the file has changed since.
    std::shared_ptr<const SvgDrawing> IfCurrent() const;

private:
    std::shared_ptr<const SvgDrawing> kept;
    qint64 size = -1;
    qint64 modified = 0;  // ms since the epoch
};

// Stores the artwork's position as xoffset/yoffset in group Vorlix of
// Config.ini, where the window remembers it (no conversion reads it).
void StoreArtworkOffset(const QPointF &pos);

// One artwork of a job: where it lies, its size, how it is burnt and its
// prepared source. A job holds one today; once artworks come in layers, each
// keeps its own of these.
struct Artwork {
    JobKind kind = JobKind::VectorLaser;
    QPointF origin;            // the artwork's top-left corner on the work area
    double widthMm = 0;        // placed size of the artwork
    double heightMm = 0;
    int sourcePixelWidth = 0;  // width of the thresholded source picture (raster jobs)
    MachineParams params;
    float cncFeedZ = 0;        // plunge and travel heights of a CNC job
    float cncTravelZ = 0;
    // Vector jobs: outline, fill or both, passes, kerf, bridges, hatch; `traced`
    // when the drawing is a traced picture.
    CuttingParams cutting;
    // Vector jobs: the working drawing as read (TraceRun::Drawing), converted
    // instead of reading its file; null: the file is read.
    std::shared_ptr<const SvgDrawing> drawing;
    // Raster jobs: the working picture as reading its file gives it
    // (ImgBinaryEdit::WrittenPicture), converted instead; null: the file is read.
    QImage picture;
    // A layer of a job of several (app/layeredconversion.h): its moves are
    // written this many times in a row.
    int passes = 1;
    RasterOptions raster;  // raster jobs: dither, interval, overscan, direction, scan offset
};

// A job: the machine it is written for, and its artwork. Everything a
// conversion needs travels in it (nothing is read from Config.ini on the way).
struct Job {
    Gcode::MotionLimits machine;    // the machine the estimate is for
    Gcode::DialectOptions dialect;  // the file's dialect (default: the house format)
    bool nearestPathOrder = true;   // vector jobs: nearest-neighbour order, or the random improvement
    double tolerance = 0.01;        // vector jobs: mm a flattened curve may lie from the curve
    bool airAssist = false;         // vector jobs: M8 at the start, M9 at the end
    bool solidDashes = false;       // vector jobs: a drawing's dashed strokes burn solid
    Artwork artwork;
};

// A job for the machine of group Machine in Config.ini: its motion limits,
// dialect, path order, tolerance and air assist; the artwork is left for the
// caller.
Job JobForConfiguredMachine();

// True when the job cannot be written in its dialect: a grbl CNC job whose
// travel Z is not above its cut Z. Such a job is not converted.
bool CncHeightsRefused(const Job &job);

// True when the job's burn or travel feed is 0 (or less): every burn would be
// refused by the machine (grbl: error:22) or run at a feed left from before.
// Such a job is not converted.
bool FeedRefused(const Job &job);

struct ConversionResult {
    bool written = false;  // local.gcode exists and is not empty
    float seconds = 0;     // the running time on `machine`, timed as the file was written
    QStringList drawingMessages;  // vector jobs: why the drawing was refused, or what was left out of it
    QString failure;       // why local.gcode could not be written (a full disk named as such); empty otherwise
};

// The motion limits of group Machine in Config.ini (every axis alike, or Z
// with its own max_rate_z and acceleration_z).
Gcode::MotionLimits MachineMotionLimits();

// Removes local.gcode, then converts the working picture (raster jobs) or the
// working drawing (vector jobs) into it. A raster job whose working picture
// cannot be read, or whose source width is unknown, is not converted, nor is
// a job that CncHeightsRefused. `diagnostics` takes the vector conversion's
// progress lines (nullptr: none).
ConversionResult ConvertToLocalGcode(const Job &job, const Progress &progress = {},
                                     std::FILE *diagnostics = stdout);

// The same conversion in two steps: made on any thread, Run() once on any
// thread (the window runs it on a worker), destroyed after Run() has returned.
// A run of several layers writes them all into local.gcode, in order
// (app/layeredconversion.h); a run of one layer of one pass is the
// conversion of that job alone.
class ConversionRun {
public:
    explicit ConversionRun(const Job &job, std::FILE *diagnostics = stdout);
    explicit ConversionRun(std::vector<Job> layers, std::FILE *diagnostics = stdout);
    ConversionRun(const ConversionRun &) = delete;
    ConversionRun &operator=(const ConversionRun &) = delete;
    ConversionResult Run(const Progress &progress = {});

private:
    std::vector<Job> layers;
    std::FILE *diagnostics;
};

// Where one artwork's conversion writes: local.gcode of its own (no target),
// or its part of a job file of several layers, timed on that file's timer.
struct LayerTarget {
    Gcode::Writer *file = nullptr;
    Gcode::LineTimer *timer = nullptr;
};
// The conversion of the job's artwork as ConvertToLocalGcode runs it, or as
// a layer of `layer`'s file; false when a raster job cannot be converted.
// `failure` says why a file of its own could not be written (a layer's file
// errors are its job's).
bool ConvertRasterArtwork(const Job &job, const Progress &progress, float *seconds, QString *failure,
                          const LayerTarget *layer = nullptr);
// Answers whether the drawing's part was written (a file of its own: whether
// the conversion ended well; local.gcode then tells).
bool ConvertVectorArtwork(const Job &job, std::FILE *diagnostics, const Progress &progress, float *seconds,
                          QStringList *messages, QString *failure, const LayerTarget *layer = nullptr);

// Copies local.gcode to `target` in blocks, through a temporary file that
// replaces the target only when the copy is complete.
bool CopyLocalGcodeTo(const QString &target, QString *error = nullptr);

}  // namespace JobExport
