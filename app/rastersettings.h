#pragma once
// The raster settings a job takes from the machine: group Machine of
// Config.ini holds the overscan ("overscan": mm or "auto"; without the key 0
// in the house format and auto in grbl) and the scan offset ("scan_offset",
// mm), and bounds the feeds ("max_feed", mm/min). Shared by the window and
// the command line; pure functions on values, any thread.

#include "common/machineconfig.h"
#include "gcode/dialect.h"
#include "raster/rasteroptions.h"

namespace RasterSettings {

// `options` with the machine's overscan and scan offset.
RasterOptions WithMachine(RasterOptions options, const MachineConfig::Values &machine, Gcode::Dialect dialect);

// A feed (mm/min) within the machine's max_feed (no bound when it is 0).
int Bounded(int feed, double maxFeed);

// The text of an overscan as the window and Config.ini show it: "auto" or mm.
QString OverscanText(const RasterOptions &options);

}  // namespace RasterSettings
