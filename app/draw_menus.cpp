// The main window's menu bar and its shortcuts (File, Edit, Machine, Help),
// the recent files, the window title, the help and about boxes. Every action
// runs a slot the window's buttons run too; the Machine menu is there only
// with the machine controls, and its job actions follow the connection.
#include "app/draw.h"
#include "ui_draw.h"

#include "common/settings.h"
#include "machine/frontend.h"
#include "common/userprompts.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/renderform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// The menu bar is built once, with empty titles and texts, and then worded by a separate pass that
// can run again when the interface language changes. Undo and redo take their state from the undo
// stack, and the job actions take theirs from the enabled state of a frame in the window. The
// recent files live in the settings: each change is written there first and the submenu is then
// rebuilt from what was stored. This limit caps that list, which also keeps the numbers in the
// submenu to one digit.
constexpr int kRecentFileCount = 8;

// The action starts without text because RetranslateMenus words it, so a new action needs a line
// there too. An empty key list leaves it without a shortcut.
QAction *AddAction(QMenu *menu, const char *name, const QList<QKeySequence> &keys = {})
{
    auto *action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    return action;
}

}  // namespace

// Needs undoStack, and jobController as well when machineControls is set. The wording and the
// recent list come last because both work on menus and actions made here.
void Draw::SetUpMenus()
{
    QMenuBar *bar = menuBar();
    fileMenu = bar->addMenu(QString());
    fileMenu->setObjectName(QStringLiteral("menuFile"));
    actionOpen = AddAction(fileMenu, "actionOpen", {QKeySequence::Open});
    recentMenu = fileMenu->addMenu(QString());
    recentMenu->setObjectName(QStringLiteral("menuRecent"));
    actionSave = AddAction(fileMenu, "actionSave", {QKeySequence::Save});
    actionExport = AddAction(fileMenu, "actionExport", {QKeySequence(Qt::CTRL | Qt::Key_E)});
    fileMenu->addSeparator();
    actionQuit = AddAction(fileMenu, "actionQuit", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    connect(actionOpen, &QAction::triggered, this, &Draw::on_file_clicked);
    connect(actionSave, &QAction::triggered, this, &Draw::SaveToLastFile);
    connect(actionExport, &QAction::triggered, this, &Draw::on_btnExportGcode_clicked);
    connect(actionQuit, &QAction::triggered, this, &QWidget::close);

    editMenu = bar->addMenu(QString());
    editMenu->setObjectName(QStringLiteral("menuEdit"));
    // Qt enables and disables these two actions itself as the stack gains or loses steps; only
    // their text is taken over, in RetranslateMenus.
    actionUndo = undoStack->createUndoAction(this);
    actionUndo->setObjectName(QStringLiteral("actionUndo"));
    actionUndo->setShortcuts({QKeySequence::Undo});
    actionRedo = undoStack->createRedoAction(this);
    actionRedo->setObjectName(QStringLiteral("actionRedo"));
    // Both usual redo keys are named outright, so they work whichever one the platform's standard
    // redo sequence holds.
    actionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editMenu->addAction(actionUndo);
    editMenu->addAction(actionRedo);
    editMenu->addSeparator();
    actionDelete = AddAction(editMenu, "actionDelete", {QKeySequence::Delete});
    connect(actionDelete, &QAction::triggered, this, &Draw::on_btndelete_clicked);

    machineMenu = bar->addMenu(QString());
    machineMenu->setObjectName(QStringLiteral("menuMachine"));
    actionSettings = AddAction(machineMenu, "actionMachineSettings");
    connect(actionSettings, &QAction::triggered, this,
            [this] { ui->carTabWidget->setCurrentWidget(ui->tab); ui->spinMaxRate->setFocus(); });
    // The settings entry above exists in either case; only the four job actions depend on
    // machineControls, and they are created together or not at all.
    if (machineControls) {
        machineMenu->addSeparator();
        actionStart = AddAction(machineMenu, "actionStart");
        actionPause = AddAction(machineMenu, "actionPause");
        actionResume = AddAction(machineMenu, "actionResume");
        actionCancel = AddAction(machineMenu, "actionCancel");
        connect(actionStart, &QAction::triggered, this, &Draw::on_start_clicked);
        connect(actionPause, &QAction::triggered, this, &Draw::on_stop_clicked);
        connect(actionResume, &QAction::triggered, this, &Draw::on_recovery_clicked);
        connect(actionCancel, &QAction::triggered, this, &Draw::on_cancle_clicked);
        // SyncMachineActions reads frame_2 rather than the signal. Slots run in the order they
        // were connected, so one that switches the frame on this signal has to be connected
        // earlier for the actions to see the new state.
        connect(jobController, &FrontEnd::Sig_connected, this, &Draw::SyncMachineActions);
        // The signal reports changes only, so the state at start is taken here.
        SyncMachineActions();
    }

    helpMenu = bar->addMenu(QString());
    helpMenu->setObjectName(QStringLiteral("menuHelp"));
    actionHelp = AddAction(helpMenu, "actionHelp", {QKeySequence::HelpContents});
    actionAbout = AddAction(helpMenu, "actionAbout");
    actionAboutQt = AddAction(helpMenu, "actionAboutQt");
    connect(actionHelp, &QAction::triggered, this, &Draw::ShowHelp);
    connect(actionAbout, &QAction::triggered, this, &Draw::ShowAbout);
    connect(actionAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    RetranslateMenus();
    FillRecentMenu();
}

void Draw::RetranslateMenus()
{
    // A language change may come before SetUpMenus has run; fileMenu, the first menu made, stands
    // for all of them.
    if (!fileMenu)
        return;
    fileMenu->setTitle(tr("文件(&F)"));
    actionOpen->setText(tr("打开图片或图形(&O)..."));
    recentMenu->setTitle(tr("最近打开(&R)"));
    actionSave->setText(tr("保存Gcode(&S)"));
    actionExport->setText(tr("导出Gcode(&E)..."));
    actionQuit->setText(tr("退出(&Q)"));
    editMenu->setTitle(tr("编辑(&E)"));
    actionDelete->setText(tr("删除图片(&D)"));
    machineMenu->setTitle(tr("机器(&M)"));
    actionSettings->setText(tr("机器设置(&S)"));
    // One check is enough for the four job actions, since SetUpMenus makes them as a set.
    if (actionStart) {
        actionStart->setText(tr("开始工作"));
        actionPause->setText(tr("暂停工作"));
        actionResume->setText(tr("恢复工作"));
        actionCancel->setText(tr("取消工作"));
    }
    helpMenu->setTitle(tr("帮助(&H)"));
    actionHelp->setText(tr("使用帮助(&H)"));
    actionAbout->setText(tr("关于 Kestrova(&A)"));
    actionAboutQt->setText(tr("关于 Qt"));
    // The undo and redo actions name the step they undo or redo.
    const auto name = [this](QAction *action, const QString &prefix, const QString &step) {
        // With the step "Move" the text is the prefix, a space and "Move"; with nothing to undo or
        // redo it is the prefix alone.
        action->setText(step.isEmpty() ? prefix : prefix + QLatin1Char(' ') + step);
    };
    // The prefix is translated inside the lambda, at each call, so a later step is worded in the
    // language then in force.
    const auto undoText = [this, name] { name(actionUndo, tr("撤销"), undoStack->undoText()); };
    const auto redoText = [this, name] { name(actionRedo, tr("重做"), undoStack->redoText()); };
    // Drops the text handler that createUndoAction installed, which would write its own prefix,
    // and the one from an earlier run of this method. Without this, handlers would pile up with
    // every language change. The enabled state hangs on another signal and is left alone.
    disconnect(undoStack, &QUndoStack::undoTextChanged, actionUndo, nullptr);
    disconnect(undoStack, &QUndoStack::redoTextChanged, actionRedo, nullptr);
    connect(undoStack, &QUndoStack::undoTextChanged, actionUndo, undoText);
    connect(undoStack, &QUndoStack::redoTextChanged, actionRedo, redoText);
    // The stack signals only when a text changes, so the present texts are set by hand.
    undoText();
    redoText();
}

// The job actions of the Machine menu are there to use while connected, as
// the print buttons are.
void Draw::SyncMachineActions()
{
    if (!actionStart)
        return;
    for (QAction *action : {actionStart, actionPause, actionResume, actionCancel})
        action->setEnabled(ui->frame_2->isEnabled());
}

// The export slot takes no argument for this, so the request travels in a member. It is lowered
// again straight after the call, so that a later plain export does not inherit it.
void Draw::SaveToLastFile()
{
    saveToLastFile = true;
    on_btnExportGcode_clicked();
    saveToLastFile = false;
}

// Read afresh on each call, with no copy kept in memory. toStringList gives an empty list for a
// missing value and a list of one for a single string.
QStringList Draw::RecentFiles() const
{
    return IniSettings::Vorlix::Read(IniSettings::Vorlix::kRecentFiles).toStringList();
}

void Draw::RememberRecentFile(const QString &path)
{
    // Entries are compared as text, so the path is made absolute first; otherwise one file could
    // be listed twice, by a relative and a full path.
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removing before prepending moves a known file to the front. With 8 entries, reopening one
    // goes 8, 7, 8 and loses nothing, while a new file makes 9 and the oldest falls off.
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    IniSettings::Vorlix::Store(IniSettings::Vorlix::kRecentFiles, files);
    FillRecentMenu();
}

void Draw::FillRecentMenu()
{
    if (!recentMenu)
        return;
    // Clearing also deletes the old entries, which the menu owns, and their connections with them.
    recentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files.at(i);
        // The first entry reads "1" with 1 as its access key. The path is filled in last, so a
        // "%1" inside it stays as it is.
        QAction *action = recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] { OpenFile(file); });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

void Draw::OpenFile(const QString &file)
{
    // A missing file is logged and taken off the stored list, and the folder setting keeps its
    // value.
    if (!QFileInfo::exists(file)) {
        AppendLog(Pick("文件 %1 不存在。", "The file %1 does not exist.", "파일 %1이(가) 없습니다.")
                      .arg(QDir::toNativeSeparators(file)));
        QStringList files = RecentFiles();
        files.removeAll(file);
        IniSettings::Vorlix::Store(IniSettings::Vorlix::kRecentFiles, files);
        FillRecentMenu();
        return;
    }
    // The folder is stored before the file is processed, so it is remembered whatever becomes of
    // the file. From here on the file takes the same way as a dropped one.
    StoreSetting(QString::fromLatin1(IniSettings::Vorlix::kFolder), QFileInfo(file).absolutePath());
    ProcessDroppedFile(file);
}

// The title names the artwork's file, as an editor names its document.
void Draw::UpdateTitle()
{
    const QString program = tr("Kestrova V1.0.1");
    const bool placed = renderForm && renderForm->scene()->CurrentArtwork();
    // Without placed artwork the title is the program name alone, even if a file name is still
    // held. Otherwise sourceFile wins and artworkFile is the fallback.
    const QString shown = !placed ? QString() : !sourceFile.isEmpty() ? sourceFile : artworkFile;
    // Both arguments go into one arg call, so a "%2" in a file name is not taken for a
    // placeholder.
    setWindowTitle(shown.isEmpty() ? program
                                   : QStringLiteral("%1 - %2").arg(QFileInfo(shown).fileName(), program));
}

// The shortcuts are written out by hand and have to follow those in SetUpMenus. The steps form one
// translation key: changing a single character detaches the existing translations.
void Draw::ShowHelp()
{
    UserPrompts::ShowNotice(
        UserPrompts::Level::Information, this, tr("使用帮助"),
        tr("1. 打开或拖入一张图片或 SVG 图形（Ctrl+O）。\n"
           "2. 在阈值窗口中选择黑白分界，然后按“完成”。\n"
           "3. 在工作区拖动图片来移动它，拖动右下角来缩放它，或输入宽、高、X、Y（毫米）。\n"
           "4. 选择轮廓、灰度或黑白，以及功率和速度（或一种材料）。\n"
           "5. 导出 Gcode（Ctrl+E）；日志给出文件位置和预估时间，“路径预览”显示刀路。\n\n"
           "快捷键：Ctrl+O 打开，Ctrl+S 保存 Gcode，Ctrl+E 导出，Ctrl+Z 撤销，Ctrl+Shift+Z 重做，"
           "Delete 删除图片，Ctrl+Q 退出，F1 帮助。"));
}

// qVersion gives the Qt library loaded at run time, not the one built against. The program's
// version is spelled out here and in UpdateTitle, so both change together.
void Draw::ShowAbout()
{
    UserPrompts::ShowNotice(UserPrompts::Level::Information, this, tr("关于 Kestrova"),
                            tr("Kestrova V1.0.1\n为业余激光雕刻机准备图片并生成 Gcode。\n使用 Qt %1。")
                                .arg(QString::fromLatin1(qVersion())));
}
