#pragma once
// Small G-code files written in the G-code suites.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace gcodetest {

inline bool WriteFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace gcodetest
