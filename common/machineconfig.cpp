#include "common/machineconfig.h"

#include <QSettings>

#include <cmath>

namespace MachineConfig {
namespace {

double PositiveNumber(const QSettings &settings, const char *key, double fallback)
{
    bool ok = false;
    const double value = settings.value(QLatin1String(key)).toString().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0 ? value : fallback;
}

} // namespace

QString DialectName(Dialect dialect)
{
    return dialect == Dialect::Grbl ? QStringLiteral("grbl") : QStringLiteral("specified");
}

bool ParseDialect(const QString &text, Dialect &dialect)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("specified")) dialect = Dialect::Specified;
    else if (t == QLatin1String("grbl")) dialect = Dialect::Grbl;
    else return false;
    return true;
}

QString PathOrderName(PathOrder order)
{
    return order == PathOrder::Specified ? QStringLiteral("specified") : QStringLiteral("nearest");
}

bool ParsePathOrder(const QString &text, PathOrder &order)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("nearest")) order = PathOrder::Nearest;
    else if (t == QLatin1String("specified")) order = PathOrder::Specified;
    else return false;
    return true;
}

bool ParseOverscan(const QString &text, std::optional<double> &distance, bool &automatic)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("auto")) {
        distance.reset();
        automatic = true;
        return true;
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !(value >= 0 && value <= kOverscanMax))
        return false;
    distance = value;
    automatic = false;
    return true;
}

QString OnErrorName(OnError choice)
{
    switch (choice) {
    case OnError::Stop: return QStringLiteral("stop");
    case OnError::Continue: return QStringLiteral("continue");
    case OnError::Pause: break;
    }
    return QStringLiteral("pause");
}

bool ParseOnError(const QString &text, OnError &choice)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("pause")) choice = OnError::Pause;
    else if (t == QLatin1String("stop")) choice = OnError::Stop;
    else if (t == QLatin1String("continue")) choice = OnError::Continue;
    else return false;
    return true;
}

Values Load(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    Values v;
    ParseDialect(settings.value(QLatin1String(kDialect)).toString(), v.dialect);
    ParsePathOrder(settings.value(QLatin1String(kPathOrder)).toString(), v.pathOrder);
    const double maxS = PositiveNumber(settings, kMaxS, v.maxS);
    if (maxS >= 1 && maxS <= 1e6) v.maxS = int(std::lround(maxS));
    v.homing = settings.value(QLatin1String(kHoming)).toString().trimmed().toLower() == QLatin1String("on");
    v.maxRate = PositiveNumber(settings, kMaxRate, v.maxRate);
    v.acceleration = PositiveNumber(settings, kAcceleration, v.acceleration);
    v.junctionDeviation = PositiveNumber(settings, kJunctionDeviation, v.junctionDeviation);
    v.replyTimeout = PositiveNumber(settings, kReplyTimeout, v.replyTimeout);
    v.characterCounting = settings.value(QLatin1String(kStreaming)).toString().trimmed().toLower()
                          == QLatin1String("counting");
    v.maxRateZ = PositiveNumber(settings, kMaxRateZ, v.maxRateZ);
    v.accelerationZ = PositiveNumber(settings, kAccelerationZ, v.accelerationZ);
    const double framePower = PositiveNumber(settings, kFramePower, v.framePower);
    if (framePower <= 100) v.framePower = framePower;
    ParseOnError(settings.value(QLatin1String(kOnError)).toString(), v.onError);
    v.port = settings.value(QLatin1String(kPort)).toString().trimmed();
    ParseOverscan(settings.value(QLatin1String(kOverscan)).toString(), v.overscan, v.overscanAuto);
    bool ok = false;
    const double offset = settings.value(QLatin1String(kScanOffset)).toString().toDouble(&ok);
    if (ok && std::abs(offset) <= kScanOffsetMax)
        v.scanOffset = offset;
    v.maxFeed = PositiveNumber(settings, kMaxFeed, v.maxFeed);
    const double tolerance = PositiveNumber(settings, kTolerance, v.tolerance);
    if (tolerance <= kMaxTolerance) v.tolerance = tolerance;
    v.airAssist = settings.value(QLatin1String(kAirAssist)).toString().trimmed().toLower() == QLatin1String("on");
    return v;
}

void Store(const char *key, const QString &value, const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QLatin1String(key), value);
}

} // namespace MachineConfig
