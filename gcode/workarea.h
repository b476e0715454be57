#pragma once
// The machine's work area, as the readers of G-code see it: 170 x 200 mm in
// machine coordinates, X from 0 (left) to 170, Y from 0 (bottom) to 200.

namespace Gcode {

constexpr double kAreaWidthMm = 170.0;
constexpr double kAreaHeightMm = 200.0;

// The finest step at which the work area is drawn (the toolpath preview's
// smallest pixel): no piece of an arc needs to be shorter.
constexpr double kAreaResolutionMm = 0.05;

} // namespace Gcode
