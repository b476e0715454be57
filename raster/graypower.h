#pragma once
// Laser power (the M106 S value) for one gray value g, 0 black .. 254 lightest
// gray, at `power`, the S value meant for a fully dark pixel. Single precision
// where the machine's calibration was made in it.

namespace Raster {

// Linear: (255 - g) * power / 255.
float LinearPower(int gray, float power);

// The calibration curve: the linear power, truncated, passed through a bell
// shaped response fitted to the machine, so every gray below white gets at least
// about 17.7 and at most about 221.8, whatever `power` is. Never negative.
float CalibratedPower(int gray, float power);

} // namespace Raster
