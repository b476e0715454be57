#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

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

namespace {

QStringList LockFiles()
{
    return {QDir::current().absoluteFilePath(QString::fromLatin1(kConfigFile) + QStringLiteral(".lock")),
            QDir::current().absoluteFilePath(QString::fromLatin1(kSliceFile) + QStringLiteral(".lock"))};
}

#if defined(Q_OS_UNIX)
// The locks' paths, fixed when the handler is installed: a signal handler may
// only call what is async-signal-safe.
struct SignalLocks {
    char paths[2][4096] = {};
    pid_t self = 0;
};
SignalLocks signalLocks;

// True when the lock file's first line, the holder's process id, is ours.
bool HeldByUs(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pid = pid * 10 + (text[i] - '0');
    return n > 0 && pid == long(signalLocks.self);
}

void ReleaseAndEnd(int signal)
{
    const int saved = errno;
    for (const char *path : signalLocks.paths) {
        if (path[0] && HeldByUs(path))
            ::unlink(path);
    }
    errno = saved;
    // Ended by the signal as before, so the parent sees why.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
#endif

}  // namespace

void RemoveStaleLocks()
{
    for (const QString &path : LockFiles()) {
        if (!QFile::exists(path))
            continue;
        // A lock whose holder is gone is stale: taking it removes it first,
        // and letting go of it removes the file.
        QLockFile lock(path);
        if (lock.tryLock(0))
            lock.unlock();
    }
}

void ReleaseLocksOnSignals()
{
#if defined(Q_OS_UNIX)
    const QStringList locks = LockFiles();
    for (int i = 0; i < 2; ++i) {
        const QByteArray path = QFile::encodeName(locks[i]);
        if (size_t(path.size()) < sizeof signalLocks.paths[i])
            std::memcpy(signalLocks.paths[i], path.constData(), size_t(path.size()) + 1);
    }
    signalLocks.self = ::getpid();
    struct sigaction action = {};
    action.sa_handler = ReleaseAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction before = {};
        // A signal the caller chose to ignore stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
#endif
}

} // namespace IniSettings
