#pragma once
// Small helpers of the vector tests: SVG files written in the test, G-code read back.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vectortest {

inline QByteArray SvgDocument(const QByteArray &body, const QByteArray &rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">\n"
        + body + "\n</svg>\n";
}

inline bool WriteFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QStringList ReadLines(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline int CountStartingWith(const QStringList &lines, const QString &prefix)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// The lines between the preamble's "M0 " and the final "M107", "G28".
inline QStringList BodyLines(const QStringList &lines)
{
    const int m0 = lines.indexOf(QStringLiteral("M0 "));
    if (m0 < 0 || lines.size() < m0 + 3)
        return {};
    return lines.mid(m0 + 1, lines.size() - m0 - 3);
}

}  // namespace vectortest
