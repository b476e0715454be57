#include "app/machinesettings.h"

#include <QSettings>

namespace MachineSettings {
namespace {

class MachineGroup {
public:
    MachineGroup() : settings(QStringLiteral("Config.ini"), QSettings::IniFormat)
    {
        settings.beginGroup(QStringLiteral("Vorlix"));
    }
    ~MachineGroup() { settings.endGroup(); }
    QSettings settings;
};

} // namespace

QVariant Read(const QString &key)
{
    return MachineGroup().settings.value(key);
}

void Store(const QString &key, const QVariant &value)
{
    MachineGroup().settings.setValue(key, value);
}

void Store(std::initializer_list<std::pair<QString, QVariant>> values)
{
    MachineGroup group;
    for (const auto &value : values)
        group.settings.setValue(value.first, value.second);
}

} // namespace MachineSettings
