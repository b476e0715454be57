#include "machine/machinestatus.h"

#include <QStringList>

namespace {

// "x,y,z" into up to three values; false when a value is not a number.
bool ReadTriple(const QString &text, double out[3])
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.isEmpty() || parts.size() > 6)
        return false;
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        out[i] = parts[i].toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool MachineStatus::Parse(const QString &report, const MachineStatus &previous, MachineStatus &status)
{
    if (!report.startsWith(QLatin1Char('<')) || !report.endsWith(QLatin1Char('>')))
        return false;
    const QStringList fields = report.mid(1, report.size() - 2).split(QLatin1Char('|'));
    MachineStatus s;
    std::copy(previous.offset, previous.offset + 3, s.offset);
    const QStringList state = fields[0].split(QLatin1Char(':'));
    s.state = state[0];
    if (s.state.isEmpty())
        return false;
    if (state.size() > 1)
        s.subState = state[1].toInt();
    bool workPosition = false;
    double position[3] = {0, 0, 0};
    for (int i = 1; i < fields.size(); ++i) {
        const QString &f = fields[i];
        const int colon = f.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = f.left(colon), value = f.mid(colon + 1);
        if (name == QLatin1String("MPos") || name == QLatin1String("WPos")) {
            if (!ReadTriple(value, position))
                return false;
            workPosition = name == QLatin1String("WPos");
        } else if (name == QLatin1String("WCO")) {
            ReadTriple(value, s.offset);
        } else if (name == QLatin1String("FS") || name == QLatin1String("F")) {
            const QStringList parts = value.split(QLatin1Char(','));
            s.feed = parts[0].toDouble();
            if (parts.size() > 1)
                s.spindle = parts[1].toDouble();
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        s.machine[axis] = workPosition ? position[axis] + s.offset[axis] : position[axis];
    s.valid = true;
    status = s;
    return true;
}
