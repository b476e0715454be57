#pragma once
// The temporary files behind every write that must be whole or not at all:
// the file is written under a temporary name beside its target and renamed
// over the target once complete, so the target is either as it was or whole.
//
// A temporary's name carries the id of the process writing it:
// ".<target's name>.kestrova-<pid>-<n>.tmp". A process killed while it writes
// leaves its temporary behind; RemoveStale, at the next start, removes the
// temporaries whose process is gone. Those outside the working folder (beside
// a file the user chose) are noted in the working folder while they exist
// (".kestrova-<pid>-<n>.note", holding the temporary's path), so the next
// start finds them there.
//
// Files: a Temporary belongs to one thread; RemoveStale runs once at start.
// Whether a process is gone is known on POSIX systems only; elsewhere
// nothing is removed. Failures come back as errno values.

#include <QString>
#include <QStringList>

namespace TemporaryFiles {

// This process's temporary for `target`: named beside it, made by the
// caller (the name is fresh: no such file exists), removed on destruction
// unless Commit renamed it over the target.
class Temporary {
public:
    explicit Temporary(const QString &target);
    ~Temporary();
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const QString &Path() const { return path; }
    QByteArray EncodedPath() const;
    // Renames the temporary over the target; false with the errno in `error`
    // (the temporary is removed then too).
    bool Commit(int *error = nullptr);
    // Removes the temporary now (the target stays as it was).
    void Remove();

private:
    QString target;
    QString path;
    QString note;  // the working folder's note of a temporary elsewhere
    bool done = false;
};

// True when `fileName` (without a folder) is the name of one of this
// program's temporaries; its process id in `pid`.
bool IsTemporaryName(const QString &fileName, qint64 *pid = nullptr);

// Removes the temporaries in `workingFolder` whose process is gone, and the
// notes of gone processes with the temporaries they name; and what a Qt save
// of one of `ownFiles` (names in the working folder) left when a kill cut
// its rename off, once it is a minute old. Returns the paths removed.
QStringList RemoveStale(const QString &workingFolder, const QStringList &ownFiles = {});

}  // namespace TemporaryFiles
