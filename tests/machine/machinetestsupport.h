#pragma once
// What the machine suites share besides the stand-in machine: a temporary
// working folder for one test, and a record of the notices the program shows
// (kept instead of message boxes while the recorder lives).

#include "common/userprompts.h"
#include "workingfolder.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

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
