#include "app/filehandover.h"

#include "common/picturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileHandover {
namespace {

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

#if defined(Q_OS_UNIX)
// The source's data on the disk, so a rename that survives a crash never names
// a file whose bytes did not.
bool SyncFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Links source beside target under a fresh temporary name and renames it over
// target. False when linking is not possible there (another file system, a
// file system without hard links); the target is untouched then.
bool LinkOver(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    if (!SyncFile(from))
        return false;
    const QString folder = QFileInfo(target).absolutePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(folder, QFileInfo(target).fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray temporary = QFile::encodeName(name);
        if (::link(from.constData(), temporary.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0)
            return true;
        ::unlink(temporary.constData());
        return false;
    }
    return false;
}
#endif

// Copies source's bytes into the open file `copy`: in the kernel where the
// system can, else through a 1 MiB block.
bool CopyBytes(QFile &source, QSaveFile &copy, QString *error)
{
#if defined(Q_OS_LINUX)
    if (copy.flush()) {
        const int in = source.handle(), out = copy.handle();
        ssize_t n = 0;
        while ((n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0)) > 0) {
        }
        if (n == 0)
            return true;
        // Not supported between these files: start over with plain copying.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return Fail(error, QString::fromLocal8Bit(std::strerror(errno)));
        if (::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0 || ::ftruncate(out, 0) != 0)
            return Fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(block.data(), kBlock);
        if (n < 0)
            return Fail(error, source.errorString());
        if (n == 0)
            return true;
        // A short write (the disk filling up) goes on until the cause shows.
        QString why;
        if (!PictureFile::WriteAll(copy, block.constData(), n, &why))
            return Fail(error, why);
    }
}

}  // namespace

bool HandOver(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, in.errorString());
    if (QFileInfo(target).isDir())
        return Fail(error, QStringLiteral("%1 is a folder").arg(target));
#if defined(Q_OS_UNIX)
    if (LinkOver(source, target))
        return true;
#endif
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return Fail(error, copy.errorString());
    if (!CopyBytes(in, copy, error))
        return false;
    if (!copy.commit())
        return Fail(error, copy.errorString());
    return true;
}

}  // namespace FileHandover
