#pragma once
// What the machine suites share besides the stand-in machine: a temporary
// working folder for one test, and a record of the notices the program shows
// (kept instead of message boxes while the recorder lives).

#include "userprompts.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// Made current on creation; the previous folder is restored and the temporary
// one removed on destruction.
class WorkFolder {
public:
    WorkFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool isValid() const { return folder.isValid(); }
    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QString previous;
    QTemporaryDir folder;
};

class NoticeRecorder {
public:
    NoticeRecorder()
    {
        UserPrompts::SetNoticeHandler(
            [this](const UserPrompts::Notice &n, QWidget *) { notices << n; });
    }
    ~NoticeRecorder() { UserPrompts::SetNoticeHandler({}); }
    NoticeRecorder(const NoticeRecorder &) = delete;
    NoticeRecorder &operator=(const NoticeRecorder &) = delete;

    QList<UserPrompts::Notice> notices;
};
