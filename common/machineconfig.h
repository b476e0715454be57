#pragma once
// Group "Machine" of Config.ini in the working folder: what the machine is and
// how files are written for it. Every key is optional; a missing key, or a
// value that does not parse or lies outside its range, reads as its default,
// so an old Config.ini behaves exactly as before these keys existed.
// Each call opens the file anew. Any thread (QSettings on a private object).

#include "common/machinechoices.h"
#include "common/settings.h"

#include <QString>

#include <optional>

namespace MachineConfig {

constexpr char kGroup[] = "Machine";

// Keys of the group.
constexpr char kDialect[] = "dialect";                      // "specified" (default) or "grbl"
constexpr char kMaxS[] = "max_s";                          // grbl $30, default 1000
constexpr char kHoming[] = "homing";                       // "on": the grbl job starts with $H
constexpr char kPathOrder[] = "path_order";                // "nearest" (default) or "specified"
constexpr char kMaxRate[] = "max_rate";                    // mm/min, default 6000
constexpr char kAcceleration[] = "acceleration";           // mm/s², default 500
constexpr char kJunctionDeviation[] = "junction_deviation"; // mm, default 0.01
constexpr char kReplyTimeout[] = "reply_timeout";          // seconds without a reply before a job pauses
constexpr char kStreaming[] = "streaming";                  // "reply" (default) or "counting" (grbl only)
constexpr char kOverscan[] = "overscan";                    // raster overscan, mm or "auto"; default by dialect
constexpr char kScanOffset[] = "scan_offset";               // mm added to X of right-to-left raster rows, default 0
constexpr char kMaxFeed[] = "max_feed";                     // mm/min: the fastest feed and travel written; default none
constexpr char kMaxRateZ[] = "max_rate_z";                 // mm/min, default: max_rate
constexpr char kAccelerationZ[] = "acceleration_z";         // mm/s², default: acceleration
constexpr char kFramePower[] = "frame_power";               // percent of full power of the frame action, default 0
constexpr char kOnError[] = "on_error";                     // "pause" (default), "stop" or "continue"
constexpr char kPort[] = "port";                            // the serial port last connected to
constexpr char kTolerance[] = "tolerance";                  // mm a flattened curve may lie from the curve, default 0.01
constexpr char kAirAssist[] = "air_assist";                 // "on": outline jobs run M8 ... M9


struct Values {
    Dialect dialect = Dialect::Specified;
    int maxS = 1000;
    bool homing = false;
    PathOrder pathOrder = PathOrder::Nearest;
    double maxRate = 6000.0;
    double acceleration = 500.0;
    double junctionDeviation = 0.01;
    double replyTimeout = 0.0;  // 0: the streamer's own default
    bool characterCounting = false;  // streaming=counting: fill grbl's receive buffer
    // Raster overscan: a distance in mm (0 ... 50), or "auto", or unset (the
    // dialect's default: 0 in the house format, auto in grbl).
    std::optional<double> overscan;
    bool overscanAuto = false;
    double scanOffset = 0.0;  // mm, -5 ... 5
    double maxFeed = 0.0;     // mm/min; 0: no bound
    double maxRateZ = 0.0;      // 0: the X/Y max_rate
    double accelerationZ = 0.0; // 0: the X/Y acceleration
    double framePower = 0.0;    // percent, 0..100: 0 traces the frame with the laser off
    OnError onError = OnError::Pause;
    QString port;
    double tolerance = 0.01;    // mm, at most kMaxTolerance
    bool airAssist = false;

    double ZRate() const { return maxRateZ > 0 ? maxRateZ : maxRate; }
    double ZAcceleration() const { return accelerationZ > 0 ? accelerationZ : acceleration; }
};

// The coarsest flattening tolerance taken, in mm.
constexpr double kMaxTolerance = 10.0;

// Reads the group from `iniPath` (default: Config.ini in the working folder).
Values Load(const QString &iniPath = QString::fromLatin1(IniSettings::kConfigFile));

// Stores one key of the group (the value as text, as Config.ini keeps it).
void Store(const char *key, const QString &value, const QString &iniPath = QString::fromLatin1(IniSettings::kConfigFile));

// Texts of the choices as stored in Config.ini and taken on the command line.
QString DialectName(Dialect dialect);
bool ParseDialect(const QString &text, Dialect &dialect);
QString PathOrderName(PathOrder order);
bool ParsePathOrder(const QString &text, PathOrder &order);
// "auto", or a distance of 0 to 50 mm.
bool ParseOverscan(const QString &text, std::optional<double> &distance, bool &automatic);
QString OnErrorName(OnError choice);
bool ParseOnError(const QString &text, OnError &choice);

} // namespace MachineConfig
