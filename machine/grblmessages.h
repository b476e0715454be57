#pragma once
// grbl 1.1's alarm and error codes in words, for the user: "ALARM:1" and
// "error:20" say little to someone at the machine. Texts in this program's
// own words, translated in the context "GrblMessages". An unknown code gets a
// text that names it. Any thread.

#include <QString>

namespace GrblMessages {

QString AlarmText(int code);
QString ErrorText(int code);

// Whether grbl may still know where it is after the alarm (a soft limit or a
// probe alarm stops before any step is lost); false: home again.
bool PositionKeptAfter(int alarm);

} // namespace GrblMessages
