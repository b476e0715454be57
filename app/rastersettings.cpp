/*
 * Replaces a job's overscan and scan offset by the machine's and caps feeds, on values alone.
 */
#include "app/rastersettings.h"

#include <algorithm>
#include <cmath>

namespace RasterSettings {

RasterOptions WithMachine(RasterOptions options, const MachineConfig::Values &machine, Gcode::Dialect dialect)
{
    if (machine.overscan) {
        options.overscanMm = *machine.overscan;
        options.overscanAuto = false;
    } else {
        options.overscanMm = 0;
        options.overscanAuto = machine.overscanAuto || dialect == Gcode::Dialect::Grbl;
    }
    options.scanOffsetMm = machine.scanOffset;
    return options;
}

int Bounded(int feed, double maxFeed)
{
    // The negated test lets a NaN limit, too, mean no bound.
    if (!(maxFeed > 0))
        return feed;
    // Rounded down before comparing: a limit of 1500.7 turns 2000 into 1500.
    return int(std::min<double>(feed, std::floor(maxFeed)));
}

QString OverscanText(const RasterOptions &options)
{
    return options.overscanAuto ? QStringLiteral("auto") : QString::number(options.overscanMm);
}

}  // namespace RasterSettings
