#pragma once
// The command line's send command: `kestrova --send FILE.gcode --port DEVICE
// [--timeout SECONDS] [--on-error pause|stop|continue] [--from-line N]` streams
// a G-code file to the machine through the same job streamer as the window
// (machine/frontend.h: reply-paced by default, grbl's protocol and character
// counting as Config.ini's group "Machine" in the current folder says; a file
// for the other dialect or a laser job on grbl with $32=0 is refused; --from-line
// resumes at a line). While it runs, progress goes to standard error when that
// is a terminal (grbl's state, position and feed; lines sent and answered,
// percent, elapsed time, and the time left by the motion model or a
// ";TIME:seconds" comment); otherwise one summary line at the end. Ctrl-C,
// SIGTERM and SIGHUP stop the machine safely: the laser goes off ("M107",
// "M5"; grbl: the stop in steps that keeps the position), then the port is
// closed. An error answer stops the job unless --on-error continue (pause has
// nobody to ask here).
//
// Exit status: 0 when every line was answered "ok" (and grbl reports Idle);
// 1 when the machine answered errors (the line and the error are named),
// raised an alarm, did not answer within the reply timeout, went away, the
// port or the file did not open, the file is for the other dialect or has no
// such line, or a signal stopped it (one line on standard error says which);
// 2 for a bad command line.
// Thread: GUI thread of a QApplication (offscreen platform from Main).

#include <QStringList>

class QTextStream;

namespace HeadlessSend {

// True when the arguments ask for the send command (one of them is --send).
bool IsRequested(int argc, char **argv);

// Runs the send command; `arguments` start with the program name. Progress
// lines go to err when progressLines is true.
int Run(const QStringList &arguments, QTextStream &err, bool progressLines);

// Sets up the offscreen application and runs the command; for main().
int Main(int argc, char **argv);

}  // namespace HeadlessSend
