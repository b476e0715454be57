#include "common/settings.h"

namespace IniSettings {

Group::Group(const char *group, const char *file) : settings(QString::fromLatin1(file), QSettings::IniFormat)
{
    settings.beginGroup(QLatin1String(group));
}

Group::~Group() { settings.endGroup(); }

QVariant Group::Value(const char *key) const { return settings.value(QLatin1String(key)); }

void Group::SetValue(const char *key, const QVariant &value) { settings.setValue(QLatin1String(key), value); }

namespace Vorlix {

QVariant Read(const char *key) { return Group(kGroup).Value(key); }

void Store(const char *key, const QVariant &value) { Group(kGroup).SetValue(key, value); }

void Store(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Group group(kGroup);
    for (const auto &value : values)
        group.SetValue(value.first, value.second);
}

} // namespace Vorlix

namespace Language {

QString Read() { return Group(kGroup).Value(kLanguage).toString(); }

} // namespace Language

namespace Slice {

QString ReadFolder() { return Group(kGroup).Value(kFolder).toString(); }

void StoreFolder(const QString &folder) { Group(kGroup).SetValue(kFolder, folder); }

QVariant ReadThreshold() { return Group(kGroup, kSliceFile).Value(kThreshold); }

void StoreThreshold(int threshold) { Group(kGroup, kSliceFile).SetValue(kThreshold, threshold); }

} // namespace Slice
} // namespace IniSettings
