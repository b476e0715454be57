#pragma once
// `kestrova --test-grid OUT.gcode --powers FROM:TO:N --speeds FROM:TO:N
// [--cell MM] [--mode fill|bw|outline] [--x MM --y MM]`: the material test
// grid (app/testgrid.h) written as one G-code file of its cells and labels,
// for the machine of Config.ini with the command line's dialect and motion
// options over it. Prints the estimated time as an export does; a target that
// cannot be written is refused and left as it was. GUI thread, offscreen.

#include "app/headlessoptions.h"

#include <QString>

#include <variant>

namespace HeadlessTestGrid {

std::variant<QString, HeadlessExport::Failure> Export(const HeadlessExport::Options &o);

}  // namespace HeadlessTestGrid
