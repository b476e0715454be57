#pragma once
// The command line: `kestrova --export OUT.gcode [options] INPUT` runs the
// window's export pipeline without a window (offscreen platform) in the
// current folder as working folder. It writes the same working files as the
// window, prints the estimated time on standard output and exits 0; bad input
// gets one message on standard error and a non-zero exit, and OUT is then left
// as it was (1: the input or the target is unusable, 2: bad command line).
// A target that is the input or one of the program's own files in the working
// folder is refused (1), and so is a job whose working file is blocked by a
// folder of that name. A picture read from a file that ends early converts,
// with a warning line on standard error.
// Units: positions and sizes in mm on the 170 x 200 mm work area, top-left
// origin; speed and power are slider positions 0 to 100.
// `kestrova --preview OUT.png FILE.gcode` draws a G-code file's toolpath
// instead, and `--preview OUT.png` beside `--export` draws the file just
// written (headlesspreview.h); its report follows the time on standard output.

#include "app/headlessoptions.h"
#include "app/jobscript.h"

#include <QStringList>

#include <optional>
#include <variant>

class QTextStream;

namespace HeadlessExport {

// True when the arguments are for the command line rather than the window:
// one of them is a long option ("--...") or -h.
bool IsRequested(int argc, char **argv);

// Runs one export with `arguments` (the program name first, as in
// QCoreApplication::arguments()). Needs a QApplication on the GUI thread.
int Run(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Sets up the offscreen application and runs the command line; for main().
int Main(int argc, char **argv);

// Shared by the exports of the command line (a project's: headlessproject.h).
// The target must be a file in an existing folder, not an input nor one of
// the program's own files, and no folder may block a working file.
std::optional<Failure> CheckTarget(const QString &target);
std::optional<Failure> CheckTargetIsFree(const QString &output, const QStringList &inputs);
std::optional<Failure> CheckWorkingFolder(const Options &o);
// The machine of group Machine in Config.ini, with the command line's limits.
Gcode::MotionLimits MachineLimits(const Options &o);
// The job for that machine, with the command line's dialect, path order and
// tolerance over it, and its mode and CNC heights.
JobExport::Job JobOfOptions(const Options &o);
// The export's outcome as the command line tells it: the time text, or a
// failure (`job` is the refused one for the heights' message).
std::variant<QString, Failure> Report(const JobScript::Outcome &outcome, const JobExport::Job &job,
                                      const Options &o);

}  // namespace HeadlessExport
