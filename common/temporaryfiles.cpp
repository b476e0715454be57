#include "common/temporaryfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstdio>

#if defined(Q_OS_UNIX)
#include <signal.h>
#endif

namespace TemporaryFiles {
namespace {

const QRegularExpression kTemporaryName(QStringLiteral("^\\..+\\.kestrova-(\\d+)-[0-9a-f]+\\.tmp$"));
const QRegularExpression kNoteName(QStringLiteral("^\\.kestrova-(\\d+)-[0-9a-f]+\\.note$"));
// What QSaveFile leaves for a moment while it renames: the target's name and
// six random letters or digits (with a capital or a digit among them, which
// a name such as "photo.jpg.backup" has not).
const QRegularExpression kSaveFileName(QStringLiteral("^(.+)\\.(?=[a-z]*[A-Z0-9])[A-Za-z0-9]{6}$"));

// "<pid>-<n>": unique among this process's temporaries and, by its random
// part, among processes of the same id (other containers, reused ids).
QString Stamp()
{
    static std::atomic<quint32> counter{0};
    return QStringLiteral("%1-%2%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter, 0, 16)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool ProcessGone(qint64 pid)
{
#if defined(Q_OS_UNIX)
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return pid <= 0;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

qint64 PidOf(const QRegularExpression &pattern, const QString &fileName)
{
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool SameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

Temporary::Temporary(const QString &target) : target(target)
{
    const QFileInfo info(target);
    const QString stamp = Stamp();
    path = QDir(info.path()).filePath(QStringLiteral(".%1.kestrova-%2.tmp").arg(info.fileName(), stamp));
    if (SameFolder(info.path(), QDir::currentPath()))
        return;
    // Best effort: a working folder that cannot take the note still lets the
    // write go on.
    QFile file(QStringLiteral(".kestrova-%1.note").arg(stamp));
    if (file.open(QIODevice::WriteOnly) && file.write(QFileInfo(path).absoluteFilePath().toUtf8()) > 0 && file.flush())
        note = QFileInfo(file.fileName()).absoluteFilePath();
    else
        file.remove();
}

Temporary::~Temporary()
{
    if (!done)
        Remove();
}

QByteArray Temporary::EncodedPath() const
{
    return QFile::encodeName(path);
}

bool Temporary::Commit(int *error)
{
    done = true;
    const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(target);
    bool renamed = std::rename(from.constData(), to.constData()) == 0;
#if defined(Q_OS_WIN)
    // Windows renames over no file: the target goes first.
    if (!renamed && QFile::exists(target))
        renamed = QFile::remove(target) && std::rename(from.constData(), to.constData()) == 0;
#endif
    const int why = errno;
    if (!renamed) {
        QFile::remove(path);
        if (error)
            *error = why;
    }
    if (!note.isEmpty())
        QFile::remove(note);
    return renamed;
}

void Temporary::Remove()
{
    done = true;
    QFile::remove(path);
    if (!note.isEmpty())
        QFile::remove(note);
}

bool IsTemporaryName(const QString &fileName, qint64 *pid)
{
    const qint64 id = PidOf(kTemporaryName, fileName);
    if (pid)
        *pid = id;
    return id >= 0;
}

QStringList RemoveStale(const QString &workingFolder, const QStringList &ownFiles)
{
    QStringList removed;
    const QDir folder(workingFolder);
    const QDateTime aMinuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        qint64 pid = -1;
        if (IsTemporaryName(name, &pid)) {
            if (ProcessGone(pid) && QFile::remove(entry.filePath()))
                removed << entry.filePath();
            continue;
        }
        pid = PidOf(kNoteName, name);
        if (pid >= 0) {
            if (!ProcessGone(pid))
                continue;
            QFile note(entry.filePath());
            const QString temporary =
                note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.read(1 << 16)) : QString();
            note.close();
            qint64 owner = -1;
            // Only a temporary of the note's own process is removed.
            if (IsTemporaryName(QFileInfo(temporary).fileName(), &owner) && owner == pid
                && QFile::remove(temporary))
                removed << temporary;
            QFile::remove(entry.filePath());
            continue;
        }
        // A program file's name and six more letters, older than a minute:
        // left by a rename that a kill cut off.
        const QRegularExpressionMatch saved = kSaveFileName.match(name);
        if (saved.hasMatch() && ownFiles.contains(saved.captured(1)) && entry.lastModified().toUTC() < aMinuteAgo
            && QFile::remove(entry.filePath()))
            removed << entry.filePath();
    }
    return removed;
}

}  // namespace TemporaryFiles
