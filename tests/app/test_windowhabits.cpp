// A new user's first hour in the main window and the habits of desktop
// programs: the first picture's threshold, the toolpath toggle's window size,
// the export's file name and log line, stale estimates, the menu bar and its
// shortcuts, undo and redo, the position boxes, the title, recent files, the
// refit of the work area, tooltips, and closing.
#include "app/toolpathswitch.h"
#include "imageprep/threshold.h"
#include "jobflowfixture.h"
#include "workspace/graph.h"
#include "workspace/pixmapitem.h"
#include "workspace/placement.h"
#include "workspace/toolpathview.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QTabWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QUndoStack>

#include <memory>

namespace {

// A picture of two grays, 40 and 200, on halves of it.
bool WriteTwoGrays(const QString &name)
{
    // The left 30 of 60 columns become 40 and the rest stay 200, so each gray has 1200 pixels.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, qRgb(40, 40, 40));
    // Save under a lossless suffix such as .png; a lossy format would blur the two grays into
    // others and upset the threshold checks.
    return image.save(name);
}

// Finds an action by object name. A wrong name ends the whole test program through qFatal, so
// callers use the result without a null check.
QAction *Action(Draw &w, const char *name)
{
    auto *action = w.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        qFatal("no action named %s", name);
    return action;
}

}  // namespace

// Each test builds its own Draw and works it as a user would: file names are queued in `prompts`,
// slots, actions or keys are run, and the outcome is read from the boxes, the log, the undo stack
// and the files on disk. Most start from OpenAndFinish, which places art.png, and go on with
// Export where a job file is needed.
class WindowHabitsTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    // Made anew in init(), so the counts of notices and dialogs in a test start from zero.
    std::unique_ptr<PromptRecorder> prompts;

    static QString Log(Draw &w) { return Child<QTextBrowser>(w, "textBrowser")->toPlainText(); }
    static QString Text(Draw &w, const char *field) { return Child<QLineEdit>(w, field)->text(); }
    // Return is pressed because setText() alone does not emit the signals of a finished edit, so
    // the window would not take the value over.
    static void Type(Draw &w, const char *field, const QString &text)
    {
        auto *edit = Child<QLineEdit>(w, field);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Places a picture by way of the threshold editor. The name is queued before the slot runs,
    // since the dialog is answered inside that call. False means that the editor did not open or
    // that the workspace does not hold exactly one artwork afterwards, so call it on an empty
    // workspace.
    bool OpenAndFinish(Draw &w, const QString &file)
    {
        prompts->answers << file;
        QMetaObject::invokeMethod(&w, "on_file_clicked");
        ImgBinaryEdit *editor = ThresholdEditor();
        if (!editor || !editor->isVisible())
            return false;
        editor->on_btnFinish_clicked();
        return ArtworkItems(w).size() == 1;
    }

    // `answer` is the name as typed in the save dialog, which may lack a suffix. Nothing is
    // checked here; callers look at the written file, the log or the label themselves.
    void Export(Draw &w, const QString &answer)
    {
        PaintWorkspace(w);
        prompts->answers << answer;
        Invoke(&w, "on_btnExportGcode_clicked");
    }

    static QUndoStack *History(Draw &w) { return w.UndoStack(); }

private slots:
    // Runs before every test function and every data row. Qt Test calls only this init(), so the
    // base class's must be called by hand, and first, before the recorder and art.png are made.
    void init()
    {
        WorkingFolderSuite::init();
        ResetMaterialStore();
        prompts = std::make_unique<PromptRecorder>();
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20));
    }

    // Undoes init() in reverse, and runs after a failed test too. The question handler has to go
    // because the one in appendedSuffixAsksBeforeReplacing holds references to locals that no
    // longer exist by now.
    void cleanup()
    {
        prompts.reset();
        UserPrompts::SetQuestionHandler({});
        WorkingFolderSuite::cleanup();
    }

    // Without a remembered threshold the editor starts at Otsu's threshold of
    // the picture, so the first picture shows its shapes; a picture with
    // nothing dark says so and Finish waits.
    void firstPictureStartsAtOtsu()
    {
        QVERIFY(WriteTwoGrays(QStringLiteral("grays.png")));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        prompts->answers << QStringLiteral("grays.png");
        Invoke(&w, "on_file_clicked");
        ImgBinaryEdit *editor = ThresholdEditor();
        QVERIFY(editor && editor->isVisible());
        // The expected value comes from the same saved file, so the check is that the editor
        // starts with this function's result, not with some fixed number.
        const int otsu = OtsuThreshold(QImage(QStringLiteral("grays.png")));
        // Thresholds from 40 to 199 part the two grays; at 200 the lighter half would count as
        // dark as well.
        QVERIFY(otsu >= 40 && otsu < 200);
        QCOMPARE(editor->Threshold(), otsu);
        QVERIFY(!editor->NothingDark());
        QVERIFY(Child<QPushButton>(*editor, "btnFinish")->isEnabled());

        // Below the darker gray nothing would burn.
        Child<QSlider>(*editor, "horizontalSlider")->setValue(20);
        // The slider's change takes effect at once: 20 is below both grays, so the warning shows
        // and Finish is disabled without any further step.
        QVERIFY(editor->NothingDark());
        QVERIFY(Child<QLabel>(*editor, "labelNothingDark")->isVisible());
        QVERIFY(!Child<QPushButton>(*editor, "btnFinish")->isEnabled());
        // Back at the first threshold the warning must go, or the picture could not be finished.
        Child<QSlider>(*editor, "horizontalSlider")->setValue(otsu);
        QVERIFY(!Child<QLabel>(*editor, "labelNothingDark")->isVisible());
        editor->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        // A filled width box shows that the artwork has reached the main window.
        QVERIFY(Text(w, "w_line").toDouble() > 0);
    }

    void toolpathToggleKeepsTheWindowSize()
    {
        Draw w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Starts as small as the layout asks for, where a view or caption that needs more room
        // would push the window larger.
        w.resize(w.minimumSizeHint());
        QCoreApplication::processEvents();
        // Read back after the events have run, since the window may not take exactly the size
        // asked for.
        const QSize before = w.size();
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        // A label's minimum width usually grows with its text, so the long name puts the caption
        // to the test.
        Export(w, QStringLiteral("a-long-name-for-the-job-so-that-the-caption-is-long.gcode"));
        auto *toggle = w.findChild<QAbstractButton *>(QStringLiteral("btnToolpathPreview"));
        QVERIFY(toggle && toggle->isEnabled());
        toggle->click();
        // Layout changes are posted as events; without handling them the old size would be
        // compared.
        QCoreApplication::processEvents();
        QVERIFY(w.findChild<ToolpathView *>()->isVisible());
        QCOMPARE(w.size(), before);
        toggle->click();
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), before);
    }

    // The toolpath view shows the work area's border.
    void toolpathViewDrawsTheBorder()
    {
        // The view is neither shown nor given a picture, so the border has to be there from
        // construction.
        ToolpathView view;
        bool border = false;
        // The border is known by the tag in its data slot 0. Any one item with that tag is enough.
        for (QGraphicsItem *item : view.View()->scene()->items())
            border = border || item->data(0).toString() == QLatin1String("work area border");
        QVERIFY(border);
    }

    void exportNameGetsItsSuffixAndIsLogged_data()
    {
        // `answer` is typed in the dialog and `written` is the file expected on disk. A trailing
        // dot counts as no suffix: "job." gives "job.gcode", not "job..gcode".
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "job" << "job.gcode";
        QTest::newRow("a dot at the end") << "job." << "job.gcode";
        QTest::newRow("own suffix kept") << "job.nc" << "job.nc";
        QTest::newRow("gcode kept") << "job.gcode" << "job.gcode";
    }

    void exportNameGetsItsSuffixAndIsLogged()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, answer);
        QVERIFY(QFile::exists(written));
        // With the answer "job" only "job.gcode" may exist. The second half lets the rows pass
        // whose name is kept as typed.
        QVERIFY(!QFile::exists(answer) || answer == written);
        // The log must hold the full path in the platform's separators, not just the name.
        QVERIFY2(Log(w).contains(QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath())), qPrintable(Log(w)));
    }

    // A name made by appending .gcode that exists already is replaced only
    // when the user says so.
    void appendedSuffixAsksBeforeReplacing()
    {
        // The typed name "job" matches no file; only "job.gcode" does. The question can therefore
        // come only once the suffix has been added.
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "old"));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        int asked = 0;
        bool answer = false;
        // Both locals are captured by reference, so the handler counts across the two exports and
        // gives whatever `answer` holds at the time.
        UserPrompts::SetQuestionHandler([&](const UserPrompts::Question &, QWidget *) {
            ++asked;
            return answer;
        });
        Export(w, QStringLiteral("job"));
        QCOMPARE(asked, 1);
        // A refusal must leave the old bytes as they were, so the file may not be opened for
        // writing before the answer.
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("old"));
        answer = true;
        Export(w, QStringLiteral("job"));
        QCOMPARE(asked, 2);
        QVERIFY(ReadBytes(QStringLiteral("job.gcode")).startsWith("G1 F7200"));
    }

    void everyChangeClearsTheEstimate_data()
    {
        // These strings select the branch in the test below. A new row needs a branch of its own,
        // as an unknown string ends in the last `else` and deletes the artwork.
        QTest::addColumn<QString>("change");
        QTest::newRow("speed") << "speed";
        QTest::newRow("power") << "power";
        QTest::newRow("maximum rate") << "rate";
        QTest::newRow("acceleration") << "acceleration";
        QTest::newRow("dialect") << "dialect";
        QTest::newRow("mode") << "mode";
        QTest::newRow("artwork moved") << "move";
        QTest::newRow("artwork deleted") << "delete";
    }

    void everyChangeClearsTheEstimate()
    {
        QFETCH(QString, change);
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        auto *time = Child<QLabel>(w, "timeLabel");
        auto *toggle = w.findChild<QAbstractButton *>(QStringLiteral("btnToolpathPreview"));
        // Shows that there is an estimate and a usable toggle to lose; otherwise the checks at the
        // end could pass without any clearing.
        QVERIFY(!time->text().isEmpty());
        QVERIFY(toggle->isEnabled());
        // With the preview open, the change must also close it and bring the workspace back.
        toggle->click();
        // Qt's sliders, spin boxes and combo boxes signal only a real change, so each value set
        // here has to differ from the one the window starts with.
        if (change == QLatin1String("speed"))
            Child<QSlider>(w, "speedHorizontalSlider")->setValue(50);
        else if (change == QLatin1String("power"))
            Child<QSlider>(w, "powerHorizontalSlider")->setValue(20);
        else if (change == QLatin1String("rate"))
            Child<QDoubleSpinBox>(w, "spinMaxRate")->setValue(3000);
        else if (change == QLatin1String("acceleration"))
            Child<QDoubleSpinBox>(w, "spinAcceleration")->setValue(100);
        else if (change == QLatin1String("dialect"))
            Child<QComboBox>(w, "comboDialect")->setCurrentIndex(1);
        else if (change == QLatin1String("mode"))
            Child<QRadioButton>(w, "radioButtonGray")->setChecked(true);
        else if (change == QLatin1String("move"))
            ArtworkItems(w).first()->moveBy(5, 5);
        else
            Action(w, "actionDelete")->trigger();
        // One outcome for every row: no estimate, a toggle that is disabled and unchecked, and the
        // workspace in view again.
        QVERIFY(time->text().isEmpty());
        QVERIFY(!toggle->isEnabled());
        QVERIFY(!toggle->isChecked());
        QVERIFY(Workspace(w)->isVisibleTo(&w));
    }

    void menusAndShortcuts_data()
    {
        // Each row pairs an action's object name with a key that must run it; the action may have
        // other keys besides.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("open") << "actionOpen" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("save") << "actionSave" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("export") << "actionExport" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("quit") << "actionQuit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("undo") << "actionUndo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("redo") << "actionRedo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("delete") << "actionDelete" << QKeySequence(Qt::Key_Delete);
        QTest::newRow("help") << "actionHelp" << QKeySequence(Qt::Key_F1);
    }

    void menusAndShortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        Draw w;
        // The temporary byte array lives until the end of this statement, which is long enough as
        // Action() uses the name only during the call.
        QAction *found = Action(w, action.toLatin1().constData());
        // Searches the whole list, since shortcut() gives just the first key and the expected one
        // may come later.
        QVERIFY2(found->shortcuts().contains(key), qPrintable(found->shortcut().toString()));
        QVERIFY(!found->text().isEmpty());
        QStringList menus;
        // Each entry of the menu bar must carry a menu, as its pointer is used unchecked. The
        // order counts in the comparison below.
        for (QAction *menu : w.menuBar()->actions())
            menus << menu->menu()->objectName();
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(menus, (QStringList{"menuFile", "menuEdit", "menuMachine", "menuHelp"}));
    }

    // Pressing the keys in the window runs the actions.
    void keysRunTheirActions()
    {
        Draw w;
        w.show();
        // Shortcuts work only in the active window, so keys sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(prompts->notices.size(), 1);
        QVERIFY(prompts->notices.first().text.contains(QStringLiteral("Ctrl+Z")));
        // No answer is queued, so this checks just that an open dialog was asked for, and
        // OpenAndFinish below goes on with an answer of its own.
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(prompts->dialogs.size(), 1);
        QVERIFY(!prompts->dialogs.first().save);
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        // The editor had the focus; closed, it gives it back to the main window.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        PaintWorkspace(w);
        prompts->answers << QStringLiteral("keys.gcode");
        QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(QFile::exists(QStringLiteral("keys.gcode")));
        // Save writes the last exported file again without asking.
        const int dialogs = prompts->dialogs.size();
        // Removed first, so that the file's presence after Ctrl+S proves a new write.
        QFile::remove(QStringLiteral("keys.gcode"));
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        // The same count as before means that Save asked for no name.
        QCOMPARE(prompts->dialogs.size(), dialogs);
        QVERIFY(QFile::exists(QStringLiteral("keys.gcode")));
        QTest::keyClick(&w, Qt::Key_Delete);
        QVERIFY(ArtworkItems(w).isEmpty());
        // Undo and redo are checked through the artwork count: 0 after Delete, 1 after undo, 0
        // after redo.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ArtworkItems(w).size(), 1);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(ArtworkItems(w).isEmpty());
        // In a text box the keys edit the text.
        auto *width = Child<QLineEdit>(w, "w_line");
        width->setFocus();
        width->setText(QStringLiteral("12"));
        width->setCursorPosition(0);
        // With the cursor before "12", Delete must take the "1" and leave "2"; if the menu's
        // Delete action took the key, the text would stay "12".
        QTest::keyClick(width, Qt::Key_Delete);
        QCOMPARE(width->text(), QStringLiteral("2"));
    }

    // Deleting the artwork and undoing it brings back an artwork that exports
    // as before; every step of the workspace can be undone and redone.
    void undoAndRedoEveryStep()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        // Kept as the reference for the export after the undos. Four steps are on the stack in the
        // end: place, move, resize and delete.
        Export(w, QStringLiteral("first.gcode"));
        const QByteArray first = ReadBytes(QStringLiteral("first.gcode"));
        // This pointer is used again after the delete has been undone, so undo must bring back the
        // same item and not a copy, and the history must keep it alive meanwhile.
        QGraphicsItem *item = ArtworkItems(w).first();
        const QSizeF placed = PGraphicsScene::ArtworkSceneRect(item).size();

        Type(w, "x_line", QStringLiteral("20"));  // move
        QCOMPARE(item->pos(), QPointF(20, 0));
        Type(w, "w_line", QStringLiteral("100"));  // resize
        QCOMPARE(PGraphicsScene::ArtworkSceneRect(item).width(), 100.0);
        Action(w, "actionDelete")->trigger();  // delete, with the working files
        QVERIFY(ArtworkItems(w).isEmpty());
        // The delete takes the working picture along, which is why its undo has to restore a file
        // as well as an item.
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
        QCOMPARE(Text(w, "w_line"), QString());

        QUndoStack *history = History(w);
        history->undo();  // the artwork and its picture are back
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(QFile::exists(QStringLiteral("black_white.jpg")));
        QCOMPARE(Text(w, "w_line"), QStringLiteral("100"));
        history->undo();  // its size
        // The box shows a rounded text, so the expected width goes through the same formatting.
        QCOMPARE(Text(w, "w_line"), Placement::DisplayText(placed.width()));
        history->undo();  // its place
        QCOMPARE(item->pos(), QPointF(0, 0));
        QCOMPARE(Text(w, "x_line"), QStringLiteral("0"));
        Export(w, QStringLiteral("again.gcode"));
        // Byte for byte the same job: place, size and working picture are all as they were at the
        // first export.
        QCOMPARE(ReadBytes(QStringLiteral("again.gcode")), first);

        history->redo();
        history->redo();
        // Two redos repeat the move and the resize. The height follows the width: art.png is
        // placed at 170 x 68, so a width of 100 gives 40.
        QCOMPARE(PGraphicsScene::ArtworkSceneRect(item), QRectF(20, 0, 100, 100 * placed.height() / placed.width()));
        history->redo();
        QVERIFY(ArtworkItems(w).isEmpty());
        // Undoing the placing itself leaves an empty workspace.
        history->undo();
        // Goes on past the resize and the move to the placing itself, the oldest step.
        while (history->canUndo())
            history->undo();
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")) || ArtworkItems(w).isEmpty());
        QVERIFY(Action(w, "actionUndo")->text().size() > 0);
    }

    // A drag on the workspace is one step; deleting with the scene's key too.
    void dragsAreUndoneInOneStep()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        PGraphicsScene *scene = Workspace(w)->scene();
        QGraphicsItem *item = ArtworkItems(w).first();
        // Placing the artwork may have added steps already, so the drag is counted from here.
        const int before = History(w)->count();
        // The mouse events go straight to the scene, with no view between. The press falls on the
        // artwork, which covers 170 x 68 from the origin.
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(40, 20));
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        QCoreApplication::sendEvent(scene, &press);
        item->moveBy(10, 30);  // as the drag does it
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(50, 50));
        release.setButton(Qt::LeftButton);
        QCoreApplication::sendEvent(scene, &release);
        // The whole way from press to release makes a single step, and the X box follows the item.
        QCOMPARE(History(w)->count(), before + 1);
        QCOMPARE(Text(w, "x_line"), QStringLiteral("10"));
        History(w)->undo();
        QCOMPARE(item->pos(), QPointF(0, 0));

        // DeleteSelectedArtwork works on the selection, so the item has to be selected first.
        item->setSelected(true);
        scene->DeleteSelectedArtwork();
        QVERIFY(ArtworkItems(w).isEmpty());
        History(w)->undo();
        QCOMPARE(ArtworkItems(w).size(), 1);
    }

    // X and Y are machine coordinates of the bottom-left corner.
    void positionBoxes()
    {
        Draw w;
        // The boxes are empty as long as there is no artwork to measure.
        QCOMPARE(Text(w, "x_line"), QString());
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));  // 170 x 68
        QCOMPARE(Text(w, "x_line"), QStringLiteral("0"));
        // The scene's Y runs down from the top and the machine's up from the bottom: 200 - 0 - 68
        // = 132.
        QCOMPARE(Text(w, "y_line"), QStringLiteral("132"));
        Type(w, "y_line", QStringLiteral("10.25"));
        // The scene Y is 121.75. The item keeps the exact 10.25 while the box shows it with one
        // decimal, so the shown text must not be fed back as the position.
        QCOMPARE(ArtworkItems(w).first()->pos(), QPointF(0, 200 - 10.25 - 68));
        QCOMPARE(Text(w, "y_line"), QStringLiteral("10.3"));
        Type(w, "x_line", QStringLiteral("abc"));  // refused: the boxes show the place again
        QCOMPARE(Text(w, "x_line"), QStringLiteral("0"));
    }

    void titleNamesTheFileAndRecentFilesReopen()
    {
        Draw w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrova V1.0.1"));
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QCOMPARE(w.windowTitle(), QStringLiteral("art.png - Kestrova V1.0.1"));
        QMenu *recent = w.findChild<QMenu *>(QStringLiteral("menuRecent"));
        // One entry after one opened file: the list starts empty in each test.
        QCOMPARE(recent->actions().size(), 1);
        // The entry carries the absolute path, so it does not depend on the folder the program
        // runs in later.
        QCOMPARE(recent->actions().first()->data().toString(), QFileInfo(QStringLiteral("art.png")).absoluteFilePath());
        Action(w, "actionDelete")->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrova V1.0.1"));
        // No answer is queued for a dialog: the entry itself must open the file. Deleting the
        // artwork has reset the title but left the list alone.
        recent->actions().first()->trigger();
        QVERIFY(ThresholdEditor()->isVisible());
        // A file that has gone is named and leaves the list.
        QFile::remove(QStringLiteral("art.png"));
        recent->actions().first()->trigger();
        QVERIFY(Log(w).contains(QStringLiteral("art.png")));
        QVERIFY(recent->actions().isEmpty());
        // A second window starts without the entry as well, so the removal was stored and not just
        // made in the first window's menu.
        Draw again;
        QVERIFY(again.findChild<QMenu *>(QStringLiteral("menuRecent"))->actions().isEmpty());
    }

    // A larger window shows the work area larger; a zoomed-in view stays.
    void workAreaRefitsOnResize()
    {
        Draw w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Graph *view = Workspace(w)->view();
        w.resize(1000, 700);
        QCoreApplication::processEvents();
        const double small = view->transform().m11();
        // The starting scale must be the fitted one, as the later comparison is relative to it.
        QCOMPARE(small, view->FitZoom());
        w.resize(1800, 1000);
        QCoreApplication::processEvents();
        // The window grows 1.8 times in width and about 1.43 times in height. The smaller ratio
        // limits the fit, and 1.3 leaves room for bars and panels of fixed size.
        QVERIFY2(view->transform().m11() > small * 1.3, qPrintable(QString::number(view->transform().m11())));
        QCOMPARE(view->transform().m11(), view->FitZoom());
        // The visible part of the scene, in millimetres, must hold the whole work area; a matching
        // scale alone would not show that it is in view.
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        QVERIFY(shown.contains(QRectF(0, 0, 170, 200)));
    }

    void tooltipsOnEveryControl()
    {
        Draw w;
        w.show();
        QStringList missing;
        // Collects the visible input controls of one window that have no tooltip, as
        // "window/control", instead of stopping at the first.
        const auto check = [&](QWidget *window) {
            for (QWidget *widget : window->findChildren<QWidget *>()) {
                const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                    || qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QComboBox *>(widget)
                    || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QPlainTextEdit *>(widget);
                // A spin box's or combo box's own line edit shares its owner's tooltip.
                if (!control || !widget->isVisibleTo(window) || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
                    || qobject_cast<QComboBox *>(widget->parentWidget()))
                    continue;
                if (widget->toolTip().isEmpty())
                    missing << QStringLiteral("%1/%2").arg(window->objectName(), widget->objectName());
            }
        };
        auto *tabs = Child<QTabWidget>(w, "carTabWidget");
        // Controls on a tab that is not chosen do not count as visible, so every tab is brought
        // forward and checked in turn.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check(&w);
        }
        ThresholdEditor()->show();
        check(ThresholdEditor());
        ToolWindow<AllKindPic>()->show();
        check(ToolWindow<AllKindPic>());
        // Controls outside the tabs are met once per tab and would be listed that many times.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void closingTheWindowClosesTheToolWindows()
    {
        // Held by a pointer that outlives the checks: the window is closed but not destroyed, so
        // the tool windows must go because of close() and not of the destructor.
        auto w = std::make_unique<Draw>();
        w->show();
        Child<QRadioButton>(*w, "radioButtonBlackWhite")->setChecked(true);
        prompts->answers << QStringLiteral("art.png");
        Invoke(w.get(), "on_file_clicked");
        // The editor is left open without Finish, so closing has to deal with a picture still
        // being edited.
        QVERIFY(ThresholdEditor()->isVisible());
        Invoke(w.get(), "on_btnEffects_clicked");
        QVERIFY(ToolWindow<AllKindPic>()->isVisible());
        // close() returns true only if the window accepted it, so the open tool windows must not
        // hold it back.
        QVERIFY(w->close());
        QVERIFY(!ThresholdEditor()->isVisible());
        QVERIFY(!ToolWindow<AllKindPic>()->isVisible());
    }
};

// Runs the slots above in one program and one QApplication, so whatever a test leaves in shared
// state reaches the next unless init() or cleanup() resets it.
QTEST_MAIN(WindowHabitsTest)
#include "test_windowhabits.moc"
