#pragma once
// The command line's toolpath preview: `kestrova --preview OUT.png FILE.gcode
// [--pixel MM] [--no-travel]`, or `--preview OUT.png` beside `--export`, which
// previews the file just written. The PNG shows the whole work area (see
// workspace/toolpathpreview.h); grbl power is scaled by Config.ini's Machine/max_s.
// OUT.png is replaced only by a complete picture. GUI thread of the command
// line's application.

#include "app/headlessoptions.h"

#include <QString>

#include <optional>
#include <variant>

namespace HeadlessExport {

// Whether `o.preview` may be written: not a folder, in an existing folder,
// and neither an input or output of the run nor one of Kestrova's own files
// in the working folder. Checked before any work is done.
std::optional<Failure> CheckPreviewTarget(const Options &o);

// Draws `gcodeFile` into `o.preview`; the report line ("preview OUT.png: 1234
// lines read, ...") or a failure (exit code kFailed).
std::variant<QString, Failure> WritePreview(const QString &gcodeFile, const Options &o);

}  // namespace HeadlessExport
