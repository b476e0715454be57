#pragma once
// The command line's send command: `kestrova --send FILE.gcode --port DEVICE
// [--timeout SECONDS]` streams a G-code file to the machine through the same
// job streamer as the window (machine/frontend.h: reply-paced by default,
// grbl's protocol and character counting as Config.ini's group "Machine" in
// the current folder says). While it runs, progress goes to standard error
// when that is a terminal (lines sent, percent, elapsed time, and the time
// left from a ";TIME:seconds" comment of the file); otherwise one summary line
// at the end. Ctrl-C stops the machine safely: the laser goes off ("M107";
// grbl: feed hold and soft reset), then the port is closed.
//
// Exit status: 0 when every line was answered "ok"; 1 when the machine
// answered errors, did not answer within the reply timeout, went away, the
// port or the file did not open, or Ctrl-C stopped it (one line on standard
// error says which); 2 for a bad command line.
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
