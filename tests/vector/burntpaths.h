#pragma once
// What a contour file burns, read back plainly from its lines for the tests:
// the moves made with the laser lit (or the spindle running) as polylines in
// millimetres on the machine, in either dialect. House format: M106 S>0 lights
// the laser (the CNC spindle too), M107 puts it out. grbl: M3/M4 with S>0, M5
// off. Only G1 moves burn; a G0 or a dark stretch ends a polyline. Words a
// line leaves out keep their values.

#include <QByteArray>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <limits>

namespace vectortest {

struct Burn {
    QVector<QPointF> points;
    QVector<double> z;  // Z at each point
    double Length() const
    {
        double length = 0;
        for (int i = 1; i < points.size(); ++i)
            length += QLineF(points[i - 1], points[i]).length();
        return length;
    }
};

struct BurntFile {
    QVector<Burn> burns;
    double Length() const
    {
        double length = 0;
        for (const Burn &b : burns)
            length += b.Length();
        return length;
    }
    // Every point of every burn.
    QVector<QPointF> Points() const
    {
        QVector<QPointF> all;
        for (const Burn &b : burns)
            all += b.points;
        return all;
    }
};

inline double Word(const QString &line, QChar letter, double fallback)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &w : words)
        if (w.size() > 1 && w[0] == letter) {
            bool ok = false;
            const double v = w.mid(1).toDouble(&ok);
            if (ok)
                return v;
        }
    return fallback;
}

inline bool HasWord(const QString &line, QChar letter)
{
    for (const QString &w : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (w.size() > 1 && w[0] == letter)
            return true;
    return false;
}

inline BurntFile ReadBurns(const QStringList &lines)
{
    BurntFile file;
    double x = 0, y = 0, z = 0, s = 0;
    int motion = 0;
    bool on = false;   // laser lit or spindle running
    bool open = false; // the last burn goes on
    for (QString line : lines) {
        const int comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.startsWith(QLatin1String("M106"))) {
            s = Word(line, QLatin1Char('S'), 0);
            on = s > 0;
            continue;
        }
        if (line.startsWith(QLatin1String("M107")) || line.startsWith(QLatin1String("M5"))) {
            on = false;
            open = false;
            continue;
        }
        if (line.startsWith(QLatin1String("M3")) || line.startsWith(QLatin1String("M4")))
            on = true;
        s = Word(line, QLatin1Char('S'), s);
        if (line.startsWith(QLatin1String("G28"))) {
            x = y = 0;
            open = false;
            continue;
        }
        if (line.startsWith(QLatin1String("G0")))
            motion = 0;
        else if (line.startsWith(QLatin1String("G1")))
            motion = 1;
        if (!HasWord(line, QLatin1Char('X')) && !HasWord(line, QLatin1Char('Y')) && !HasWord(line, QLatin1Char('Z')))
            continue;
        const double nx = Word(line, QLatin1Char('X'), x), ny = Word(line, QLatin1Char('Y'), y);
        const double nz = Word(line, QLatin1Char('Z'), z);
        const bool burns = motion == 1 && on && s > 0 && !(nx == x && ny == y);
        if (burns) {
            if (!open) {
                file.burns.push_back({{QPointF(x, y)}, {z}});
                open = true;
            }
            file.burns.back().points << QPointF(nx, ny);
            file.burns.back().z << nz;
        } else if (motion == 0 || !(nx == x && ny == y)) {
            open = false;
        }
        x = nx;
        y = ny;
        z = nz;
    }
    return file;
}

}  // namespace vectortest
