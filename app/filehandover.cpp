#include "app/filehandover.h"

#include "common/fileerror.h"
#include "common/picturefile.h"
#include "common/temporaryfiles.h"

#include <QFile>
#include <QFileInfo>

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

// Links source as the temporary beside the target. False when linking is not
// possible there (another file system, a file system without hard links).
bool LinkAs(const QString &source, const TemporaryFiles::Temporary &temporary)
{
    const QByteArray from = QFile::encodeName(source);
    return SyncFile(from) && ::link(from.constData(), temporary.EncodedPath().constData()) == 0;
}
#endif

// Copies source's bytes into the open file `copy`: in the kernel where the
// system can, else through a 1 MiB block.
bool CopyBytes(QFile &source, QFile &copy, QString *error)
{
#if defined(Q_OS_LINUX)
    const int in = source.handle(), out = copy.handle();
    ssize_t n = 0;
    while ((n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0)) > 0) {
    }
    if (n == 0)
        return true;
    // Not supported between these files: start over with plain copying.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Fail(error, FileError::Reason(errno));
    if (::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0 || ::ftruncate(out, 0) != 0)
        return Fail(error, FileError::Reason(errno));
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

// The source's bytes as the temporary, on the disk.
bool CopyAs(QFile &source, const TemporaryFiles::Temporary &temporary, QString *error)
{
    QFile copy(temporary.Path());
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Fail(error, FileError::Reason(copy.errorString()));
    if (!CopyBytes(source, copy, error))
        return false;
    if (!copy.flush())
        return Fail(error, FileError::Reason(copy.errorString()));
#if defined(Q_OS_UNIX)
    if (::fdatasync(copy.handle()) != 0)
        return Fail(error, FileError::Reason(errno));
#endif
    copy.close();
    return true;
}

}  // namespace

bool HandOver(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, in.errorString());
    if (QFileInfo(target).isDir())
        return Fail(error, QStringLiteral("%1 is a folder").arg(target));
    TemporaryFiles::Temporary temporary(target);
    bool made = false;
#if defined(Q_OS_UNIX)
    made = LinkAs(source, temporary);
#endif
    if (!made && !CopyAs(in, temporary, error))
        return false;
    int why = 0;
    if (!temporary.Commit(&why))
        return Fail(error, FileError::Reason(why));
    return true;
}

}  // namespace FileHandover
