#pragma once
// How the streamer reads one reply line of the machine. A line answers a
// command when it ends in "ok" or holds "error" (grbl's "error:20", Marlin's
// "Error:..."); anything before the answer (line noise, a start-up banner whose
// line end was lost) is ignored, so a noisy "ok" still counts. Any other line
// (status reports, messages, alarms) answers nothing. Case is ignored.
// Pure functions, any thread.

#include <QString>

namespace MachineReply {

enum class Kind { None, Ok, Error };

struct Reply {
    Kind kind = Kind::None;
    QString text;  // the answer itself ("ok", "error:20"), noise removed
};

Reply Classify(const QString &line);

} // namespace MachineReply
