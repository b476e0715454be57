// The main window's print and manual machine controls: the texts the jog pad,
// homing and origin slots emit in each dialect, the jog pad's buttons where
// their labels say, the step radios, the hand-typed line through the port
// panel, the outside drawing program, and the optional machine controls
// (Config.ini "machine_controls") with a job streamed from the start button,
// the grbl jog tab and frame preview over the port; closing the window during
// a job (it asks, and a stop switches the laser off before the port closes),
// the controls a job disables, any file sent, and the questions a grbl machine
// raises (an error that paused the job, laser mode off, its own settings).
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "app/draw.h"
#include "common/machineconfig.h"
#include "grbllinechecker.h"
#include "machinetestsupport.h"
#include "ptymachine.h"
#include "machine/zrvtserialport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString JobLine(int i)
{
    return QStringLiteral("G1 X%1 Y%2 F1200").arg(i * 0.05).arg(i % 97);
}

void WriteJob(const QString &name, int n, const QByteArray &header = "G21\n")
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write(header);
    for (int i = 0; i < n; ++i)
        f.write((JobLine(i) + QLatin1Char('\n')).toLatin1());
}

// Answers the window's questions by their text and records them.
class QuestionAnswers {
public:
    explicit QuestionAnswers(std::function<bool(const QString &)> answer) : answer(std::move(answer))
    {
        UserPrompts::SetQuestionHandler([this](const UserPrompts::Question &q, QWidget *) {
            asked << q.text;
            return this->answer(q.text);
        });
    }
    ~QuestionAnswers() { UserPrompts::SetQuestionHandler({}); }
    QStringList asked;
    std::function<bool(const QString &)> answer;
};

// A stand-in machine behind a pseudo-terminal, the only port the window lists.
struct WindowMachine {
    PtyPair pty;
    std::unique_ptr<MachineResponder> machine;

    explicit WindowMachine(MachineResponder::Options options = {})
    {
        if (!pty.IsReady())
            return;
        machine = std::make_unique<MachineResponder>(pty.MachinePath(), options);
        const QString host = pty.HostPath();
        ZRVTserialport::SetPortLister([host] { return QStringList{host}; });
    }
    QStringList Sent() const
    {
        QStringList lines = machine->Lines();
        lines.removeAll(QStringLiteral("$$"));
        lines.removeAll(QStringLiteral("$I"));
        return lines;
    }
};

} // namespace

class MachineControlsTest : public QObject {
    Q_OBJECT

private:
    // Built anew by init() for each test function and each data row, so what one row stores does
    // not carry over to the next.
    std::unique_ptr<WorkingFolder> work;
    // Collects notices in the order they appear. Tests use it both ways: to count expected notices
    // and to prove that an action raised none.
    std::unique_ptr<NoticeRecorder> prompts;

    // Never returns null, because qFatal ends the whole test program when no widget has that name
    // and type. QVERIFY could not be used here: on failure it executes a bare return, which a
    // function with a return value does not allow.
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget named %s", name);
        return found;
    }

    // Connects the window's port panel to the only port listed; true once the
    // machine controls are enabled.
    static bool ConnectWindow(Draw &w)
    {
        // The panel exists only when machine_controls is "on", so that key has to be written
        // before the window is built; otherwise this returns false.
        auto *panel = w.findChild<CPSerialPort *>();
        if (!panel)
            return false;
        child<QPushButton>(*panel, "btnConnect")->click();
        // Read right after the click without waiting, so the result is true only if the connection
        // has been reported to the window by the time click() returns.
        return child<QWidget>(w, "frame_2")->isEnabled();
    }

    // Call this before constructing the Draw that should see the value. The local QSettings writes
    // its change to the file when it is destroyed on return.
    static void TurnMachineControls(const QString &value)
    {
        QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Vorlix"));
        settings.setValue(QStringLiteral("machine_controls"), value);
        settings.endGroup();
    }

    // Takes the first argument of each emission, oldest first. Nothing is trimmed, so trailing
    // spaces and newlines count when the list is compared.
    static QStringList Texts(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &args : spy)
            texts << args[0].toString();
        return texts;
    }

private slots:
    // Runs once, before the first test. Only the debug level of this one category is turned off;
    // its warnings still show.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false")); }

    void init()
    {
        work = std::make_unique<WorkingFolder>();
        QVERIFY(work->isValid());
        prompts = std::make_unique<NoticeRecorder>();
        // With an empty list the serial ports of the computer running the tests are never offered.
        // A test that needs a port installs its own lister afterwards.
        ZRVTserialport::SetPortLister([] { return QStringList(); });
    }

    // Qt Test calls this after a failed test too, so a lister that names a closed pseudo terminal
    // cannot reach the next test.
    void cleanup()
    {
        ZRVTserialport::SetPortLister({});
        prompts.reset();
        work.reset();
    }

    // By default a jog is G91, a G1 move and G90, which leaves the machine
    // absolute; with grbl it is one "$J=" line, which leaves grbl's modes as
    // they are.
    void jogTexts_data()
    {
        QTest::addColumn<QString>("dialect");    // empty: no key
        QTest::addColumn<QStringList>("radios"); // clicked in this order before the jog
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        const auto house = [](const char *move) {
            return QStringList{QStringLiteral("G91"), QString::fromLatin1(move), QStringLiteral("G90")};
        };
        QTest::newRow("X+ by 0.1") << QString() << QStringList{"radioButton01mm"} << "xa" << house("G1 X0.1 F2000");
        QTest::newRow("Y- by 10") << QString() << QStringList{"radioButton10mm"} << "yp" << house("G1 Y-10 F2000");
        QTest::newRow("X- by the default 1") << QString() << QStringList() << "xp" << house("G1 X-1 F2000");
        QTest::newRow("Y+ by 1 after 10") << QString() << QStringList{"radioButton10mm", "radioButton1mm"} << "ya"
                                          << house("G1 Y1 F2000");
        QTest::newRow("checked 1 mm clicked again") << QString() << QStringList{"radioButton1mm"} << "xa"
                                                    << house("G1 X1 F2000");
        QTest::newRow("grbl X+ by 0.1") << "grbl" << QStringList{"radioButton01mm"} << "xa"
                                        << QStringList{"$J=G91 G21 X0.1 F2000"};
        QTest::newRow("grbl Y- by 10") << "grbl" << QStringList{"radioButton10mm"} << "yp"
                                       << QStringList{"$J=G91 G21 Y-10 F2000"};
        QTest::newRow("grbl X- by the default 1") << "grbl" << QStringList() << "xp"
                                                  << QStringList{"$J=G91 G21 X-1 F2000"};
        QTest::newRow("grbl Y+ by 1 after 10") << "grbl" << QStringList{"radioButton10mm", "radioButton1mm"} << "ya"
                                               << QStringList{"$J=G91 G21 Y1 F2000"};
    }

    void jogTexts()
    {
        QFETCH(QString, dialect);
        QFETCH(QStringList, radios);
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        // An empty cell leaves the key out of the file altogether, which tests the default and not
        // an empty value.
        if (!dialect.isEmpty())
            MachineConfig::Store(MachineConfig::kDialect, dialect);
        Draw w;
        // Stands in for the job controller's report of a connection. Without it the jog buttons
        // stay disabled, and click() on a disabled button does nothing.
        w.SlotConnected(true);
        QSignalSpy sent(&w, &Draw::Sig_toarduino);
        for (const QString &radio : radios)
            w.findChild<QRadioButton *>(radio)->click();
        w.findChild<QPushButton *>(button)->click();
        QCOMPARE(Texts(sent), texts);
    }

    // Home, set home and back home in each dialect: grbl homes with $H only
    // when its homing is on, and goes back home absolute.
    void homeAndOriginTextsByDialect_data()
    {
        QTest::addColumn<QString>("dialect"); // empty: no key
        QTest::addColumn<QString>("homing");  // empty: no key
        QTest::addColumn<QStringList>("texts");
        // The trailing space and newline are part of the emitted text. Over the port they show up
        // as "G92 X0 Y0 " followed by an empty line, which the grbl port test expects.
        const QString setHome = QStringLiteral("G92 X0 Y0 \n");
        const QStringList house = {"G28 X Y", setHome, "G1 X0 Y0 \n"};
        QTest::newRow("no keys") << QString() << QString() << house;
        // Homing "on" changes nothing unless the dialect is grbl.
        QTest::newRow("no dialect key, homing on") << QString() << "on" << house;
        QTest::newRow("specified") << "specified" << QString() << house;
        QTest::newRow("grbl, homing on") << "grbl" << "on" << QStringList{"$H", setHome, "G90 G0 X0 Y0"};
        // Unlike machine_controls, the homing value is also accepted with a capital letter.
        QTest::newRow("grbl, homing On") << "grbl" << "On" << QStringList{"$H", setHome, "G90 G0 X0 Y0"};
        // With homing off, or with no homing key as in the next row, grbl gets a plain G28 without
        // the axis letters of the default dialect.
        QTest::newRow("grbl, homing off") << "grbl" << "off" << QStringList{"G28", setHome, "G90 G0 X0 Y0"};
        QTest::newRow("grbl, no homing key") << "grbl" << QString() << QStringList{"G28", setHome, "G90 G0 X0 Y0"};
    }

    void homeAndOriginTextsByDialect()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, homing);
        QFETCH(QStringList, texts);
        if (!dialect.isEmpty())
            MachineConfig::Store(MachineConfig::kDialect, dialect);
        if (!homing.isEmpty())
            MachineConfig::Store(MachineConfig::kHoming, homing);
        Draw w;
        w.SlotConnected(true);
        QSignalSpy sent(&w, &Draw::Sig_toarduino);
        child<QPushButton>(w, "home")->click();
        // Invoked by name, so no button is needed. invokeMethod returns false when the window has
        // no such slot, which makes a renamed slot fail here.
        QVERIFY(QMetaObject::invokeMethod(&w, "on_setHome_clicked"));
        QVERIFY(QMetaObject::invokeMethod(&w, "on_backHome_clicked"));
        QCOMPARE(Texts(sent), texts);
    }

    // The dialect chosen in the settings tab counts from the next click on,
    // without a restart, both ways.
    void dialectChosenInTheSettingsCountsAtOnce()
    {
        Draw w;
        w.SlotConnected(true);
        auto *dialects = child<QComboBox>(w, "comboDialect");
        // The box shows grbl by its name and the default dialect as the house format.
        const auto choose = [&](const char *name) {
            const int index = QLatin1String(name) == QLatin1String("grbl") ? dialects->findText(QLatin1String(name)) : 0;
            QVERIFY(index >= 0);
            dialects->setCurrentIndex(index);
            QVERIFY(QMetaObject::invokeMethod(&w, "on_comboDialect_activated", Q_ARG(int, index)));
        };
        QSignalSpy sent(&w, &Draw::Sig_toarduino);
        child<QPushButton>(w, "xa")->click();
        choose("grbl");
        child<QPushButton>(w, "xa")->click();
        child<QPushButton>(w, "home")->click();
        choose("specified");
        child<QPushButton>(w, "home")->click();
        QCOMPARE(Texts(sent), (QStringList{"G91", "G1 X1 F2000", "G90", "$J=G91 G21 X1 F2000", "G28", "G28 X Y"}));
    }

    void printButtonsSignalTheJobController()
    {
        // The file exists and is named as the last export, so the missing print signal further
        // down cannot be put down to a missing job.
        QFile job(QStringLiteral("job.gcode"));
        QVERIFY(job.open(QIODevice::WriteOnly));
        job.close();
        Draw w;
        w.setProperty("lastExportedFile", QStringLiteral("job.gcode"));
        QSignalSpy print(&w, &Draw::Sig_print), stop(&w, &Draw::Sig_stop),
            recover(&w, &Draw::Sig_recover), cancel(&w, &Draw::Sig_cancle);
        child<QPushButton>(w, "stop")->click();
        child<QPushButton>(w, "recovery")->click();
        child<QPushButton>(w, "cancle")->click();
        QCOMPARE(stop.count(), 1);
        QCOMPARE(recover.count(), 1);
        QCOMPARE(cancel.count(), 1);
        // Without the machine controls the start button has no action.
        child<QPushButton>(w, "start")->click();
        QCOMPARE(print.count(), 0);
        // Only shows that the slot exists and can be called; no effect of it is checked.
        QVERIFY(QMetaObject::invokeMethod(&w, "on_lineEdit_returnPressed"));
    }

    // Without a connection the controls that need the machine are disabled and
    // send nothing; the window enables them when the job controller reports one.
    void machineControlsWaitForAConnection()
    {
        TurnMachineControls(QStringLiteral("on"));
        Draw w;
        QSignalSpy sent(&w, &Draw::Sig_toarduino);
        const QStringList names = {"xa", "xp", "ya", "yp", "home", "btnSend", "lineEditGcodeLine", "frame_2"};
        // isEnabled() is also false when a parent is disabled, so a control may be blocked through
        // the frame or page that holds it.
        for (const QString &name : names)
            QVERIFY2(!w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        for (const char *button : {"xa", "home", "btnSend"})
            child<QPushButton>(w, button)->click();
        QCOMPARE(sent.count(), 0);
        // The click on btnSend did not even lead to a refusal notice, so the disabled button
        // stopped it before any handler ran.
        QVERIFY(prompts->notices.isEmpty());
        w.SlotConnected(true);
        for (const QString &name : names)
            QVERIFY2(w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        w.SlotConnected(false);
        for (const QString &name : names)
            QVERIFY2(!w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    }

    // Enabled while the panel itself is not connected (a link that just broke):
    // the panel refuses the line with its notice.
    void handTypedLineGoesToThePortPanel()
    {
        Draw w;
        w.SlotConnected(true);
        auto *line = child<QLineEdit>(w, "lineEditGcodeLine");
        line->setText(QStringLiteral("M114"));
        child<QPushButton>(w, "btnSend")->click();
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].title, QStringLiteral("Notice"));
        // The window speaks Chinese here, and so does the notice.
        QCOMPARE(prompts->notices[0].text, QStringLiteral("未连接到机器：请选择端口并点击“连接”。"));
        // A refused line stays in the edit field, so the user can send it again once connected.
        QCOMPARE(line->text(), QStringLiteral("M114"));
        line->clear();
        // Return takes the refusal path as well, even with an empty field. Only the number of
        // notices is checked here, not the second text.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(prompts->notices.size(), 2);
    }

    // Only the exact lower-case "on" turns the controls on; other spellings behave like a missing
    // key.
    void machineControlsKey_data()
    {
        QTest::addColumn<QString>("value"); // empty: no key
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("on") << "on" << true;
        QTest::newRow("off") << "off" << false;
        QTest::newRow("On is not on") << "On" << false;
        QTest::newRow("1 is not on") << "1" << false;
    }

    void machineControlsKey()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        if (!value.isEmpty())
            TurnMachineControls(value);
        Draw w;
        auto *panel = w.findChild<CPSerialPort *>();
        QCOMPARE(panel != nullptr, shown);
        auto *tabs = child<QTabWidget>(w, "carTabWidget");
        QCOMPARE(tabs->count(), shown ? 3 : 2);
        // When the controls are off the page is taken out of the tab widget but not deleted:
        // child() still finds it, while indexOf gives -1 and the count drops from 3 to 2.
        QCOMPARE(tabs->indexOf(child<QWidget>(w, "Tab3")), shown ? 0 : -1);
        // Tab3 comes first when present, yet the window still opens on "tab" in both cases.
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab"));
        // isHidden() is used because the window is never shown: isVisible() would be false for
        // every widget, whatever the setting.
        QCOMPARE(child<QWidget>(w, "frame_2")->isHidden(), !shown);
        QVERIFY(child<QWidget>(w, "TimeProgressBar")->isHidden());
        if (shown) {
            QVERIFY(!panel->isHidden());
            QVERIFY(!child<QWidget>(w, "frame_2")->isEnabled());
        }
    }

    void startButtonStreamsTheLastExport()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        MachineResponder machine(pty.MachinePath());
        const QString host = pty.HostPath();
        ZRVTserialport::SetPortLister([host] { return QStringList{host}; });
        TurnMachineControls(QStringLiteral("on"));
        QFile job(QStringLiteral("out.gcode"));
        QVERIFY(job.open(QIODevice::WriteOnly | QIODevice::Text));
        job.write("G21\n;move\nG1 X10 Y10\nM106 S200\nG1 X20 Y10\nM107\n");
        job.close();

        Draw w;
        QVERIFY(ConnectWindow(w));

        child<QPushButton>(w, "start")->click();
        auto *log = child<QTextBrowser>(w, "textBrowser");
        QVERIFY(log->toPlainText().contains(QStringLiteral("请先导出Gcode文件。")));
        w.setProperty("lastExportedFile", QStringLiteral("gone.gcode"));
        child<QPushButton>(w, "start")->click();
        QVERIFY(log->toPlainText().contains(QStringLiteral("找不到文件：gone.gcode")));

        w.setProperty("lastExportedFile", QStringLiteral("out.gcode"));
        child<QPushButton>(w, "start")->click();
        const QStringList streamed = {"G90", "G21", "G21", "G1 X10 Y10", "M106 S200", "G1 X20 Y10", "M107", "G90"};
        QVERIFY(WaitUntil([&] { return machine.LineCount() == streamed.size(); }, 10000));
        QCOMPARE(machine.Lines(), streamed);
        // The job's end reaches the log pane (the "ok" answers do not).
        QVERIFY(WaitUntil([&] { return log->toPlainText().contains(QStringLiteral("任务完成。")); }, 5000));
        QVERIFY(!log->toPlainText().contains(QStringLiteral("ok")));

        child<QLineEdit>(w, "lineEditGcodeLine")->setText(QStringLiteral("M114"));
        child<QPushButton>(w, "btnSend")->click();
        child<QPushButton>(w, "xa")->click();
        QVERIFY(WaitUntil([&] { return machine.LineCount() == streamed.size() + 4; }, 10000));
        QCOMPARE(machine.Lines().mid(streamed.size()), (QStringList{"M114", "G91", "G1 X1 F2000", "G90"}));
        QVERIFY(prompts->notices.isEmpty());
        QVERIFY(!machine.Overflowed());

        // A paused controller starts no job; the window says so.
        child<QPushButton>(w, "stop")->click();
        child<QPushButton>(w, "start")->click();
        QVERIFY(log->toPlainText().contains(QStringLiteral("当前任务未结束，请先取消工作。")));
        child<QPushButton>(w, "cancle")->click();
        QVERIFY(WaitUntil([&] { return machine.LineCount() == streamed.size() + 7; }, 10000));
        QCOMPARE(machine.Lines().mid(streamed.size() + 4), (QStringList{"M107", "M107", "G28 X Y"}));
    }

    // The jog tab and the frame preview on a grbl machine, through the port:
    // every line arrives as sent and is one grbl accepts.
    void grblJogTabAndFramePreviewOverThePort()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        MachineResponder::Options options;
        options.grblRealtime = true;
        MachineResponder machine(pty.MachinePath(), options);
        const QString host = pty.HostPath();
        ZRVTserialport::SetPortLister([host] { return QStringList{host}; });
        TurnMachineControls(QStringLiteral("on"));
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineConfig::Store(MachineConfig::kHoming, QStringLiteral("on"));

        Draw w;
        QVERIFY(ConnectWindow(w));
        // grbl's settings are read first.
        QVERIFY(WaitUntil([&] { return machine.Lines().contains(QStringLiteral("$I")); }, 10000));
        const int asked = machine.LineCount();

        child<QPushButton>(w, "home")->click();
        child<QPushButton>(w, "xa")->click();
        child<QRadioButton>(w, "radioButton10mm")->click();
        child<QPushButton>(w, "yp")->click();
        QVERIFY(QMetaObject::invokeMethod(&w, "on_setHome_clicked"));
        QVERIFY(QMetaObject::invokeMethod(&w, "on_backHome_clicked"));
        const QStringList jogTab = {"$H", "$J=G91 G21 X1 F2000", "$J=G91 G21 Y-10 F2000", "G92 X0 Y0 ", "",
                                    "G90 G0 X0 Y0"};
        QVERIFY(WaitUntil([&] { return machine.LineCount() >= asked + jogTab.size(); }, 10000));
        QCOMPARE(machine.Lines().mid(asked), jogTab);

        // The form has no button for it yet. No artwork placed: the frame is
        // the point at the origin.
        QVERIFY(QMetaObject::invokeMethod(&w, "on_btnPreview_clicked"));
        const QStringList frame = {"G21", "G90", "G0 X0 Y0", "M5"};
        QVERIFY(WaitUntil([&] { return machine.LineCount() >= asked + jogTab.size() + frame.size(); }, 10000));
        QCOMPARE(machine.Lines().mid(asked), jogTab + frame);

        GrblLineChecker grbl;
        for (const QString &line : machine.Lines().mid(asked))
            QVERIFY2(grbl.Check(line.toLatin1()).isEmpty(), qPrintable(line + ": " + grbl.Check(line.toLatin1())));
        QVERIFY(prompts->notices.isEmpty());
    }

    // X+ lies right of X-, Y+ above Y-, as the work area shows the machine
    // (origin bottom left), and each moves the way its label says.
    void jogPadMatchesItsLabels()
    {
        Draw w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SlotConnected(true);
        const auto centre = [&](const char *name) {
            QWidget *b = child<QWidget>(w, name);
            return b->mapTo(&w, b->rect().center());
        };
        if (!child<QWidget>(w, "xa")->isVisible()) {
            auto *tabs = child<QTabWidget>(w, "carTabWidget");
            tabs->addTab(child<QWidget>(w, "Tab3"), QStringLiteral("jog"));
            tabs->setCurrentWidget(child<QWidget>(w, "Tab3"));
        }
        QVERIFY(centre("xa").x() > centre("xp").x());
        QVERIFY(centre("ya").y() < centre("yp").y());
        QCOMPARE(child<QPushButton>(w, "xa")->text(), QStringLiteral("X+"));
        QCOMPARE(child<QPushButton>(w, "xp")->text(), QStringLiteral("X-"));
        QSignalSpy sent(&w, &Draw::Sig_toarduino);
        for (const char *button : {"xa", "xp", "ya", "yp"})
            child<QPushButton>(w, button)->click();
        QCOMPARE(Texts(sent).filter(QStringLiteral("G1")),
                 (QStringList{"G1 X1 F2000", "G1 X-1 F2000", "G1 Y1 F2000", "G1 Y-1 F2000"}));
    }

    // Closing during a job asks: "No" keeps the window and the job; "Yes"
    // sends the dialect's stop, and only then the port closes and the window.
    void closingDuringAJobAsksAndStops_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::newRow("house format: M107, M5") << false;
        QTest::newRow("grbl: feed hold, then the reset") << true;
    }

    void closingDuringAJobAsksAndStops()
    {
        QFETCH(bool, grbl);
        MachineResponder::Options options;
        options.grblRealtime = grbl;
        options.workMicroseconds = 2000;
        WindowMachine stand(options);
        QVERIFY(stand.machine && stand.machine->IsOpen());
        TurnMachineControls(QStringLiteral("on"));
        if (grbl)
            MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        WriteJob(QStringLiteral("job.gcode"), 5000);
        bool stop = false;
        QuestionAnswers answers([&](const QString &text) {
            return text.contains(QStringLiteral("Is the work piece in place")) || text.contains(QStringLiteral("材料已放好"))
                   || stop;
        });
        Draw w;
        w.show();
        QVERIFY(ConnectWindow(w));
        auto *jobs = w.findChild<FrontEnd *>();
        QVERIFY(jobs);
        if (grbl)
            QVERIFY(WaitUntil([&] { return jobs->SettingsKnown(); }, 10000));
        w.setProperty("lastExportedFile", QStringLiteral("job.gcode"));
        child<QPushButton>(w, "start")->click();
        QVERIFY(WaitUntil([&] { return stand.Sent().size() > 100; }, 30000));

        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(answers.asked.filter(QStringLiteral("任务还在进行")).size(), 1);
        QVERIFY(answers.asked.last().contains(QStringLiteral("任务还在进行")));
        const int going = stand.machine->LineCount();
        QVERIFY(WaitUntil([&] { return stand.machine->LineCount() > going + 20; }, 30000));

        stop = true;
        w.close();
        QVERIFY(WaitUntil([&] { return !w.isVisible(); }, 30000));
        if (grbl)
            QCOMPARE(stand.machine->Realtime(), QByteArray("!\x18"));
        else
            QTRY_VERIFY(stand.machine->Lines().endsWith(QStringLiteral("M5")));
        const QStringList lines = stand.machine->Lines();
        if (!grbl)
            QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"M107", "M5"}));
        QVERIFY(!child<CPSerialPort>(w, "CPSerialPort")->IsConnected());
        const int atClose = stand.machine->LineCount();
        QTest::qWait(300);
        QCOMPARE(stand.machine->LineCount(), atClose);
        QVERIFY(stand.machine->Lines().size() < 5000);
    }

    // While a job runs, start, the jog pad, homing, the typed line, opening,
    // exporting and the panel's actions wait; pause and cancel do not. Any
    // G-code file can be sent from the panel.
    void aJobDisablesWhatWouldDisturbIt()
    {
        MachineResponder::Options slow;
        slow.workMicroseconds = 2000;
        WindowMachine stand(slow);
        QVERIFY(stand.machine && stand.machine->IsOpen());
        TurnMachineControls(QStringLiteral("on"));
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(QStringLiteral("other.nc"));
        WriteJob(file, 400);
        UserPrompts::SetFileHandler([&](const UserPrompts::FileRequest &, QWidget *) { return file; });
        Draw w;
        QVERIFY(ConnectWindow(w));
        const QStringList waiting = {"start", "xa", "yp", "home", "btnSend", "file", "btnExportGcode", "btnFrame",
                                     "btnSendFile", "btnUnlock", "btnHomeCycle"};
        for (const QString &name : waiting)
            QVERIFY2(w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        child<QPushButton>(w, "btnSendFile")->click();
        UserPrompts::SetFileHandler({});
        QVERIFY2(WaitUntil([&] { return stand.machine->LineCount() > 10; }, 30000),
                 qPrintable(child<QTextBrowser>(w, "textBrowser")->toPlainText()));
        for (const QString &name : waiting)
            QVERIFY2(!w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        for (const char *name : {"stop", "recovery", "cancle"})
            QVERIFY2(w.findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
        QTRY_VERIFY(!child<QWidget>(w, "jobProgress")->isHidden());
        QVERIFY(WaitUntil([&] { return w.findChild<FrontEnd *>()->JobState() == 0; }, 60000));
        QCOMPARE(stand.machine->Lines().mid(3, 2), (QStringList{JobLine(0), JobLine(1)}));
        for (const QString &name : waiting)
            QVERIFY2(w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    }

    // A cancelled job is offered for resuming at the line after the last one
    // answered; Resume at line starts it there, with the lead-in first.
    void cancelledJobResumesAtItsLine()
    {
        MachineResponder::Options slow;
        slow.workMicroseconds = 2000;
        WindowMachine stand(slow);
        QVERIFY(stand.machine && stand.machine->IsOpen());
        TurnMachineControls(QStringLiteral("on"));
        WriteJob(QStringLiteral("job.gcode"), 3000);
        Draw w;
        QVERIFY(ConnectWindow(w));
        w.setProperty("lastExportedFile", QStringLiteral("job.gcode"));
        QVERIFY(child<QWidget>(w, "btnResume")->isHidden());
        child<QPushButton>(w, "start")->click();
        QVERIFY(WaitUntil([&] { return stand.machine->LineCount() > 100; }, 30000));
        child<QPushButton>(w, "cancle")->click();
        auto *jobs = w.findChild<FrontEnd *>();
        QVERIFY(jobs->ResumeLine() > 50);
        QTRY_VERIFY(!child<QWidget>(w, "btnResume")->isHidden());
        const int line = child<QSpinBox>(w, "spinResumeLine")->value();
        QCOMPARE(qint64(line), jobs->ResumeLine());
        QVERIFY(WaitUntil([&] { return stand.machine->Lines().endsWith(QStringLiteral("G28 X Y")); }, 10000));
        const int before = stand.machine->LineCount();
        child<QPushButton>(w, "btnResume")->click();
        QVERIFY(WaitUntil([&] { return stand.machine->LineCount() >= before + 8; }, 30000));
        // The job's lines are file lines 2 on: line N is move N - 2.
        const int move = line - 2;
        const QStringList lead = {"G90", "G21", "M107",
                                  QStringLiteral("G0 X%1 Y%2").arg((move - 1) * 0.05).arg((move - 1) % 97), "G1 F1200",
                                  JobLine(move)};
        QCOMPARE(stand.machine->Lines().mid(before, lead.size()), lead);
        child<QPushButton>(w, "cancle")->click();
    }

    // grbl's questions in the window: an error that paused the job (stop it),
    // laser mode off (switch it on and start), and the machine's own settings
    // offered for the exports and estimates.
    void grblQuestionsInTheWindow()
    {
        MachineResponder::Options options;
        options.grblRealtime = true;
        options.laserMode = 0;
        options.maxS = 255;
        options.fails = [](const QByteArray &line) { return line == JobLine(30).toLatin1(); };
        WindowMachine stand(options);
        QVERIFY(stand.machine && stand.machine->IsOpen());
        TurnMachineControls(QStringLiteral("on"));
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        WriteJob(QStringLiteral("laser.gcode"), 200, "G21\nG90\nM4 S0\n");
        QuestionAnswers answers([](const QString &text) { return !text.contains(QStringLiteral("继续这个任务吗")); });
        Draw w;
        QVERIFY(ConnectWindow(w));
        auto *jobs = w.findChild<FrontEnd *>();
        QVERIFY(WaitUntil([&] { return jobs->SettingsKnown(); }, 10000));
        // The settings offer, taken: max_s, rates and accelerations.
        QVERIFY(WaitUntil([&] { return MachineConfig::Load().maxS == 255; }, 5000));
        const MachineConfig::Values config = MachineConfig::Load();
        QCOMPARE(config.maxRate, 5000.0);
        QCOMPARE(config.acceleration, 400.0);
        QCOMPARE(config.ZRate(), 500.0);
        QCOMPARE(config.ZAcceleration(), 10.0);

        w.setProperty("lastExportedFile", QStringLiteral("laser.gcode"));
        child<QPushButton>(w, "start")->click();
        QVERIFY(WaitUntil([&] { return stand.Sent().contains(QStringLiteral("M4 S0")); }, 10000));
        QVERIFY(answers.asked.filter(QStringLiteral("$32=1")).size() == 1);
        QVERIFY(stand.Sent().indexOf(QStringLiteral("$32=1")) < stand.Sent().indexOf(QStringLiteral("M4 S0")));
        // The error pauses the job and asks; "No" stops it with the laser off.
        QVERIFY(WaitUntil([&] { return !jobs->Busy() && jobs->JobState() == 0 && !answers.asked.filter(QStringLiteral("error:20")).isEmpty(); }, 30000));
        // In the window's language (Chinese here), with the file line.
        QVERIFY(answers.asked.filter(QStringLiteral("error:20")).first().contains(QStringLiteral(" 34 ")));
        QVERIFY(stand.machine->Realtime().endsWith("!\x18"));
        QVERIFY(stand.Sent().size() < 200);
        QVERIFY(!child<QWidget>(w, "btnResume")->isHidden());
        QVERIFY(child<QSpinBox>(w, "spinResumeLine")->value() >= 1);
    }

    void drawingProgramIsStartedByName()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString marker = work->filePath(QStringLiteral("started"));
        // An executable shell script takes the program's name. It leaves a marker file when run,
        // which is the proof that the window started it.
        const QString program = bin.filePath(QStringLiteral("Penrova"));
        {
            // The inner block closes the file, so the script is completely written before anything
            // tries to run it.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Text));
            script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toLocal8Bit());
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Put in front of the old PATH, so the script is found before any installed program of
        // that name while the script itself can still find touch.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        Draw w;
        QVERIFY(QMetaObject::invokeMethod(&w, "on_artpic_clicked"));
        // The script runs as a separate process and may finish after the slot returns, so the
        // marker is polled for.
        QTRY_VERIFY(QFile::exists(marker));

        // Missing: nothing is reported.
        QTemporaryDir empty;
        // Here PATH holds nothing but the empty folder, so neither the script nor an installed
        // program can be found.
        qputenv("PATH", empty.path().toLocal8Bit());
        QVERIFY(QMetaObject::invokeMethod(&w, "on_artpic_clicked"));
        // Restored before the last check, so a failure there does not leave the process with the
        // empty folder as its PATH.
        qputenv("PATH", path);
        QVERIFY(prompts->notices.isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MachineControlsTest)
#include "test_machinecontrols.moc"
