#include "common/userprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace UserPrompts {
namespace {

NoticeHandler &noticeHandler()
{
    static NoticeHandler handler;
    return handler;
}

FileHandler &fileHandler()
{
    static FileHandler handler;
    return handler;
}

QuestionHandler &questionHandler()
{
    static QuestionHandler handler;
    return handler;
}

void DefaultNotice(const Notice &notice, QWidget *parent)
{
    if (IsHeadless()) {
        const QByteArray line = (notice.title + QStringLiteral(": ") + notice.text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        return;
    }
    switch (notice.level) {
    case Level::Information:
        QMessageBox::information(parent, notice.title, notice.text, QMessageBox::Ok);
        break;
    case Level::Warning:
        QMessageBox::warning(parent, notice.title, notice.text, QMessageBox::Ok);
        break;
    case Level::Critical:
        QMessageBox::critical(parent, notice.title, notice.text, QMessageBox::Ok);
        break;
    }
}

QString DefaultFile(const FileRequest &request, QWidget *parent)
{
    if (IsHeadless())
        return QString();
    if (request.save)
        return QFileDialog::getSaveFileName(parent, request.caption, request.folder, request.filter);
    return QFileDialog::getOpenFileName(parent, request.caption, request.folder, request.filter);
}

QString AskFile(const FileRequest &request, QWidget *parent)
{
    if (fileHandler())
        return fileHandler()(request, parent);
    return DefaultFile(request, parent);
}

} // namespace

bool IsHeadless()
{
    if (!qEnvironmentVariableIsEmpty("KESTROVA_HEADLESS"))
        return true;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void ShowNotice(Level level, QWidget *parent, const QString &title, const QString &text)
{
    const Notice notice{level, title, text};
    if (noticeHandler())
        noticeHandler()(notice, parent);
    else
        DefaultNotice(notice, parent);
}

QString OpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    return AskFile(FileRequest{false, caption, folder, filter}, parent);
}

QString SaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    return AskFile(FileRequest{true, caption, folder, filter}, parent);
}

bool AskYesNo(QWidget *parent, const QString &title, const QString &text)
{
    const Question question{title, text};
    if (questionHandler())
        return questionHandler()(question, parent);
    if (IsHeadless())
        return false;
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

NoticeHandler SetNoticeHandler(NoticeHandler handler)
{
    NoticeHandler previous = noticeHandler();
    noticeHandler() = std::move(handler);
    return previous;
}

FileHandler SetFileHandler(FileHandler handler)
{
    FileHandler previous = fileHandler();
    fileHandler() = std::move(handler);
    return previous;
}

QuestionHandler SetQuestionHandler(QuestionHandler handler)
{
    QuestionHandler previous = questionHandler();
    questionHandler() = std::move(handler);
    return previous;
}

} // namespace UserPrompts
