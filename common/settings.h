#pragma once
// The program's settings files in the working folder, Config.ini and
// Slice.ini (Qt's INI format), with every group and key the program uses.
// Each operation opens its file anew, works inside one group and closes it,
// so a value stored reaches the disk when the operation ends. A missing file
// or key reads as an invalid value (empty text, 0 as a number); a write that
// fails is not reported. Group "Machine" has its own module, machineconfig.h.
// Any thread (each operation uses its own QSettings object).

#include <QSettings>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace IniSettings {

constexpr char kConfigFile[] = "Config.ini";
constexpr char kSliceFile[] = "Slice.ini";

// Group "Vorlix" of Config.ini: the machine and job settings of the window.
namespace Vorlix {
constexpr char kGroup[] = "Vorlix";
constexpr char kLaserOn[] = "laser_on";
constexpr char kLaserOff[] = "laser_off";
constexpr char kCncOn[] = "cnc_on";
constexpr char kCncOff[] = "cnc_off";
constexpr char kTravelSpeed[] = "travel_speed";
constexpr char kCureSpeed[] = "crue_speed";
constexpr char kCncFeedZ[] = "cnc_feed_z";
constexpr char kCncTravelZ[] = "cnc_travel_z";
constexpr char kMode[] = "mode";                        // "laser" or "cnc"
constexpr char kFolder[] = "pre_vector_path";           // folder of the last picture or export
constexpr char kXOffset[] = "xoffset";                  // artwork position for the vector conversion
constexpr char kYOffset[] = "yoffset";
constexpr char kMachineControls[] = "machine_controls"; // "on" shows the machine controls
constexpr char kRecentFiles[] = "recent_files";         // files opened in the window, newest first

QVariant Read(const char *key);
void Store(const char *key, const QVariant &value);
// Several keys in one opening of the file.
void Store(std::initializer_list<std::pair<const char *, QVariant>> values);
} // namespace Vorlix

// Group "Language" of Config.ini.
namespace Language {
constexpr char kGroup[] = "Language";
constexpr char kLanguage[] = "language";  // "Chinese", "English" or "Korean"
QString Read();
} // namespace Language

// The threshold editor's group "Slice": in Config.ini its save folder, in
// Slice.ini the threshold applied last.
namespace Slice {
constexpr char kGroup[] = "Slice";
constexpr char kFolder[] = "pre_vector_path";  // in Config.ini
constexpr char kThreshold[] = "thread_hold";   // in Slice.ini
QString ReadFolder();
void StoreFolder(const QString &folder);
QVariant ReadThreshold();
void StoreThreshold(int threshold);
} // namespace Slice

// Qt's settings class holds "<file>.lock" beside a settings file while it
// writes it. RemoveStaleLocks, at start, removes the locks of Config.ini and
// Slice.ini that a process killed while writing left behind (a lock of a
// running process stays). ReleaseLocksOnSignals makes SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove this process's own locks before the signal ends
// it as it would have (POSIX; installed once, on the main thread, for the
// working folder current then).
void RemoveStaleLocks();
void ReleaseLocksOnSignals();

// One group of one settings file, open while this object lives.
class Group {
public:
    Group(const char *group, const char *file = kConfigFile);
    ~Group();
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    QVariant Value(const char *key) const;
    void SetValue(const char *key, const QVariant &value);

private:
    QSettings settings;
};

} // namespace IniSettings
