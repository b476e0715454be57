#pragma once
// A fresh temporary folder made the working folder while it lives: every suite
// runs its files (Config.ini, working pictures, G-code) in one of these. The
// previous folder is restored and the temporary one removed on destruction.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class WorkingFolder {
public:
    WorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // The folder exists and is the current one.
    bool isValid() const
    {
        return folder.isValid() && QDir::currentPath() == QDir(folder.path()).canonicalPath();
    }
    QString path() const { return folder.path(); }
    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QString previous;
    QTemporaryDir folder;
};
