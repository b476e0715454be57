#pragma once
// Group "Vorlix" of Config.ini in the working folder: the machine and job
// settings. Each call opens the file anew, works inside the group and closes
// it, so a value stored reaches the disk when the call returns. A missing file
// or key reads as an invalid value (empty text, 0 as a number).

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace MachineSettings {

QVariant Read(const QString &key);
void Store(const QString &key, const QVariant &value);
// Several keys in one opening of the file.
void Store(std::initializer_list<std::pair<QString, QVariant>> values);

} // namespace MachineSettings
