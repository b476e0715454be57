#pragma once
// Helpers shared by the application suites: a temporary working folder per
// test function, the material store reset, whole-file reads and writes,
// Config.ini access, and widgets of the main window by object name.

#include "materials/materialstore.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

// The process-wide material store as at start-up: no records, Chinese.
inline void ResetMaterialStore()
{
    MaterialStore::instance().materials.clear();
    MaterialStore::instance().languageIndex = 0;
}

inline bool WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteConfig(const QString &group, const QString &key, const QVariant &value)
{
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
}

// A key of group Vorlix.
inline QVariant ReadConfig(const QString &key)
{
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("Vorlix/") + key);
}

template <typename T> T *Child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget named %s", name);
    return found;
}
