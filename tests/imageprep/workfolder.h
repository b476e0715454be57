#pragma once
// A fresh temporary working folder for one test: made current on creation, the
// previous folder restored and the temporary one removed on destruction.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class WorkFolder {
public:
    WorkFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QString path() const { return folder.path(); }
    bool isValid() const { return folder.isValid(); }

private:
    QString previous;
    QTemporaryDir folder;
};
