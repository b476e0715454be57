#pragma once
// The one door through which every part of the program talks to the user with a
// modal box or a file dialog. In a window session the calls show the real Qt
// dialogs; in a headless run (offscreen platform, or KESTROVA_HEADLESS set) a
// notice becomes one line on standard error and dialogs answer "cancelled".
// Tests install handlers to observe notices and to answer dialogs.
// GUI thread only.

#include <QString>
#include <functional>

class QWidget;

namespace UserPrompts {

enum class Level { Information, Warning, Critical };

struct Notice {
    Level level;
    QString title;
    QString text;
};

using NoticeHandler = std::function<void(const Notice &notice, QWidget *parent)>;

struct FileRequest {
    bool save;          // save dialog rather than open dialog
    QString caption;
    QString folder;
    QString filter;
};

// Returns the chosen path, or an empty text when cancelled.
using FileHandler = std::function<QString(const FileRequest &request, QWidget *parent)>;

// A modal message box with an OK button (or its headless stand-in).
void ShowNotice(Level level, QWidget *parent, const QString &title, const QString &text);

QString OpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);
QString SaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);

// A question with its title; a handler answers true for yes.
struct Question {
    QString title;
    QString text;
};
using QuestionHandler = std::function<bool(const Question &question, QWidget *parent)>;

// A modal Yes/No box, No the default button; true when the answer is Yes.
// Headless, nobody can answer: No.
bool AskYesNo(QWidget *parent, const QString &title, const QString &text);

// Replace the handlers; an empty function restores the default. Each returns the
// handler that was installed before.
NoticeHandler SetNoticeHandler(NoticeHandler handler);
FileHandler SetFileHandler(FileHandler handler);
QuestionHandler SetQuestionHandler(QuestionHandler handler);

// True when no window can be shown to a person: offscreen/minimal platform,
// no GUI application object, or KESTROVA_HEADLESS set in the environment.
bool IsHeadless();

} // namespace UserPrompts
