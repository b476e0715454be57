#pragma once
// The choices of group "Machine" of Config.ini as values, without Qt, for the
// converters' cores (machineconfig.h reads and names them).

namespace MachineConfig {

enum class Dialect { Specified, Grbl };
enum class PathOrder { Nearest, Specified };
// What a job does when the machine answers a line with an error.
enum class OnError { Pause, Stop, Continue };

// The ranges of the raster keys, in mm.
constexpr double kOverscanMax = 50;
constexpr double kScanOffsetMax = 5;  // either way

} // namespace MachineConfig
