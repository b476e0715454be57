#pragma once
// A G-code file as its export left it: its size and last change, recorded
// right after the hand-over, so that before the file is streamed to the
// machine the window can tell it is still whole (not cut, not replaced or
// changed since). GUI thread; reads the file's metadata only.

#include <QDateTime>
#include <QString>

class ExportedFile {
public:
    ExportedFile() = default;
    // Records `path` as it is now.
    explicit ExportedFile(const QString &path);

    const QString &Path() const { return path; }
    qint64 Size() const { return size; }
    // True when the file is no longer as recorded (or nothing was recorded).
    bool Changed() const;
    // The file's size now; -1 when it is gone.
    qint64 SizeNow() const;

private:
    QString path;
    qint64 size = -1;
    QDateTime modified;
};
