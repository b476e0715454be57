// The main window's print and manual machine controls: the texts the jog pad,
// homing and origin slots emit in each dialect, the step radios, the hand-typed
// line through the port panel, the outside drawing program, and the optional
// machine controls (Config.ini "machine_controls") with a job streamed from the
// start button, and the grbl jog tab and frame preview over the port.
#include "machine/cpserialport.h"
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
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

class MachineControlsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<NoticeRecorder> prompts;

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
        auto *panel = w.findChild<CPSerialPort *>();
        if (!panel)
            return false;
        child<QPushButton>(*panel, "btnConnect")->click();
        return child<QWidget>(w, "frame_2")->isEnabled();
    }

    static void TurnMachineControls(const QString &value)
    {
        QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Vorlix"));
        settings.setValue(QStringLiteral("machine_controls"), value);
        settings.endGroup();
    }

    static QStringList Texts(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &args : spy)
            texts << args[0].toString();
        return texts;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false")); }

    void init()
    {
        work = std::make_unique<WorkingFolder>();
        QVERIFY(work->isValid());
        prompts = std::make_unique<NoticeRecorder>();
        ZRVTserialport::SetPortLister([] { return QStringList(); });
    }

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
        if (!dialect.isEmpty())
            MachineConfig::Store(MachineConfig::kDialect, dialect);
        Draw w;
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
        const QString setHome = QStringLiteral("G92 X0 Y0 \n");
        const QStringList house = {"G28 X Y", setHome, "G1 X0 Y0 \n"};
        QTest::newRow("no keys") << QString() << QString() << house;
        QTest::newRow("no dialect key, homing on") << QString() << "on" << house;
        QTest::newRow("specified") << "specified" << QString() << house;
        QTest::newRow("grbl, homing on") << "grbl" << "on" << QStringList{"$H", setHome, "G90 G0 X0 Y0"};
        QTest::newRow("grbl, homing On") << "grbl" << "On" << QStringList{"$H", setHome, "G90 G0 X0 Y0"};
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
        for (const QString &name : names)
            QVERIFY2(!w.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        for (const char *button : {"xa", "home", "btnSend"})
            child<QPushButton>(w, button)->click();
        QCOMPARE(sent.count(), 0);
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
        QCOMPARE(line->text(), QStringLiteral("M114"));
        line->clear();
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(prompts->notices.size(), 2);
    }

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
        QCOMPARE(tabs->indexOf(child<QWidget>(w, "Tab3")), shown ? 0 : -1);
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab"));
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

    void drawingProgramIsStartedByName()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString marker = work->filePath(QStringLiteral("started"));
        const QString program = bin.filePath(QStringLiteral("Penrova"));
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Text));
            script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toLocal8Bit());
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        Draw w;
        QVERIFY(QMetaObject::invokeMethod(&w, "on_artpic_clicked"));
        QTRY_VERIFY(QFile::exists(marker));

        // Missing: nothing is reported.
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        QVERIFY(QMetaObject::invokeMethod(&w, "on_artpic_clicked"));
        qputenv("PATH", path);
        QVERIFY(prompts->notices.isEmpty());
    }
};

QTEST_MAIN(MachineControlsTest)
#include "test_machinecontrols.moc"
