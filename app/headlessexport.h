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

#include <QStringList>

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

}  // namespace HeadlessExport
