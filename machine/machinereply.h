#pragma once
// How the streamer reads one reply line of the machine.
//
// Classify (every dialect): a line answers a command when it ends in "ok" or
// holds "error" (grbl's "error:20", Marlin's "Error:..."); anything before the
// answer (line noise, a start-up banner whose line end was lost) is ignored,
// so a noisy "ok" still counts. Any other line answers nothing. Case is
// ignored.
//
// ClassifyGrbl reads grbl 1.1's other lines as well: "ALARM:n", a status
// report "<...>", the start-up line "Grbl 1.1h ['$' for help]" (grbl was
// reset: whatever it had not answered is gone), "[MSG:'$H'|'$X' to unlock]",
// "$n=value" (a setting, after "$$") and the "[VER:...]"/"[OPT:...]" lines of
// "$I". "ok" and "error:n" are read as Classify reads them; `code` holds n of
// "error:n" and "ALARM:n".
// Pure functions, any thread.

#include <QString>

namespace MachineReply {

enum class Kind { None, Ok, Error, Alarm, Status, Reset, UnlockAsked, Setting, Info };

struct Reply {
    Kind kind = Kind::None;
    QString text;   // the answer itself ("ok", "error:20", "<Idle|...>"), noise removed
    int code = -1;  // n of "error:n" and "ALARM:n"; the setting's number
};

Reply Classify(const QString &line);
Reply ClassifyGrbl(const QString &line);

} // namespace MachineReply
