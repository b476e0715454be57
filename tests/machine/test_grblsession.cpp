// The job controller with a grbl machine on the pseudo-terminal stand-in:
// status reports about four times a second, the settings read on connecting,
// an alarm during a job, error answers with each on_error, the stop in steps
// that keeps the position, a job that ends only when the machine is idle, a
// laser job while laser mode is off, and files of the other dialect refused in
// both directions.
#include "common/machineconfig.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/zrvtserialport.h"
#include "machinetestsupport.h"
#include "ptymachine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWaitMs = 60000;

QString JobLine(int i)
{
    return QStringLiteral("G1 X%1 Y%2 F1200").arg(i * 0.05).arg(i % 97);
}

// n moves after a header line; returns the moves.
QStringList WriteJob(const QString &name, int n, const QByteArray &header = "G21\n")
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    f.write(header);
    QStringList moves;
    for (int i = 0; i < n; ++i) {
        moves << JobLine(i);
        f.write((JobLine(i) + QLatin1Char('\n')).toLatin1());
    }
    return moves;
}

void WriteFile(const QString &name, const QByteArray &text)
{
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

} // namespace

class GrblSessionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<NoticeRecorder> prompts;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MachineResponder> machine;
    std::unique_ptr<CPSerialPort> panel;
    std::unique_ptr<FrontEnd> jobs;

    // Connects to the stand-in; with grbl, returns once its settings are read.
    void StartLink(MachineResponder::Options options, bool grbl = true)
    {
        options.grblRealtime = grbl;
        MachineConfig::Store(MachineConfig::kDialect, grbl ? QStringLiteral("grbl") : QStringLiteral("specified"));
        machine = std::make_unique<MachineResponder>(pty->MachinePath(), options);
        QVERIFY(machine->IsOpen());
        const QString host = pty->HostPath();
        ZRVTserialport::SetPortLister([host] { return QStringList{host}; });
        panel = std::make_unique<CPSerialPort>(nullptr);
        jobs = std::make_unique<FrontEnd>(nullptr, panel.get());
        QSignalSpy opened(panel.get(), &CPSerialPort::Sig_portOpened);
        panel->findChild<QPushButton *>(QStringLiteral("btnConnect"))->click();
        QVERIFY(opened.wait(10000));
        if (grbl)
            QVERIFY(WaitUntil([&] { return jobs->SettingsKnown(); }, 10000));
    }

    // The lines after the settings question of connecting.
    QStringList Sent() const
    {
        QStringList lines = machine->Lines();
        lines.removeAll(QStringLiteral("$$"));
        lines.removeAll(QStringLiteral("$I"));
        return lines;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false")); }

    void init()
    {
        work = std::make_unique<WorkingFolder>();
        QVERIFY(work->isValid());
        prompts = std::make_unique<NoticeRecorder>();
        pty = std::make_unique<PtyPair>();
        QVERIFY2(pty->IsReady(), "socat did not make the pseudo-terminal pair");
    }

    void cleanup()
    {
        jobs.reset();
        panel.reset();
        machine.reset();
        pty.reset();
        ZRVTserialport::SetPortLister({});
        prompts.reset();
        work.reset();
    }

    // About four reports a second, each with the state and position, and the
    // settings of "$$" kept; the house format asks nothing.
    void statusAndSettingsWhileConnected()
    {
        MachineResponder::Options options;
        options.maxS = 255;
        StartLink(options);
        QCOMPARE(jobs->Settings().value(30), 255.0);
        QCOMPARE(jobs->Settings().value(32), 1.0);
        QCOMPARE(jobs->Settings().value(112), 500.0);
        QVERIFY(jobs->MachineInfo().join(QLatin1Char(' ')).contains(QStringLiteral("[VER:1.1h")));
        QSignalSpy reports(jobs.get(), &FrontEnd::Sig_status);
        const int before = machine->StatusQueries();
        QTest::qWait(2000);
        const int asked = machine->StatusQueries() - before;
        QVERIFY2(asked >= 6 && asked <= 10, qPrintable(QString::number(asked)));
        QVERIFY(reports.count() >= asked - 1);
        QCOMPARE(jobs->Status().state, QStringLiteral("Idle"));

        panel->WritePort(QStringLiteral("G0 X12.5 Y7"));
        QTRY_COMPARE(jobs->Status().WorkX(), 12.5);
        QCOMPARE(jobs->Status().WorkY(), 7.0);
    }

    void houseFormatAsksNoStatus()
    {
        StartLink({}, false);
        QTest::qWait(600);
        QCOMPARE(machine->StatusQueries(), 0);
        QVERIFY(machine->Lines().isEmpty());
        QVERIFY(!jobs->Status().valid);
    }

    // ALARM:1 after 50 job lines: nothing more of the job goes out, the reason
    // is in words, and the job can be resumed around where it stopped.
    void alarmStopsTheJobAtOnce()
    {
        MachineResponder::Options options;
        options.alarmAfterLines = 50;
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 2000);
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_jobStopped);
        QSignalSpy alarms(jobs.get(), &FrontEnd::Sig_alarm);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms[0][0].toInt(), 1);
        const QString reason = stopped[0][0].toString();
        QVERIFY2(reason.startsWith(QStringLiteral("The machine raised ALARM:1: a limit switch was hit")), qPrintable(reason));
        QVERIFY(reason.contains(QStringLiteral("the laser is off")));
        QVERIFY(reason.contains(QStringLiteral("$H")));
        const int after = machine->LineCount();
        QTest::qWait(500);
        QCOMPARE(machine->LineCount(), after);
        QVERIFY(Sent().size() < 60);
        QTRY_VERIFY(jobs->Status().IsAlarm());
        QVERIFY(jobs->ResumeLine() > 1 && jobs->ResumeLine() <= 51);

        // In alarm a new job is refused; the unlock lets it run.
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_COMPARE(stopped.count(), 2);
        QVERIFY(stopped[1][0].toString().startsWith(QStringLiteral("The machine is in alarm")));
        jobs->Unlock();
        QTRY_VERIFY(jobs->Status().IsIdle());
        QVERIFY(Sent().contains(QStringLiteral("$X")));
    }

    // error:22 on line 6 of the file: pause asks and goes on when told, stop
    // ends the job with the laser off, continue counts it.
    void errorAnswerFollowsOnError_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("finished");
        QTest::newRow("pause, then continue") << "pause" << true << true;
        QTest::newRow("stop") << "stop" << false << false;
        QTest::newRow("continue") << "continue" << false << true;
    }

    void errorAnswerFollowsOnError()
    {
        QFETCH(QString, choice);
        QFETCH(bool, paused);
        QFETCH(bool, finished);
        MachineConfig::Store(MachineConfig::kOnError, choice);
        MachineResponder::Options options;
        options.errorCode = 22;
        options.fails = [](const QByteArray &line) { return line == JobLine(4).toLatin1(); };
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 40);
        QSignalSpy pauses(jobs.get(), &FrontEnd::Sig_jobPaused);
        QSignalSpy stops(jobs.get(), &FrontEnd::Sig_jobStopped);
        QSignalSpy ends(jobs.get(), &FrontEnd::Sig_jobFinished);
        QSignalSpy failed(jobs.get(), &FrontEnd::Sig_lineFailed);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("The machine answered error:22 (no feed rate is set (an F word "
                                                         "is missing or 0)) to line 6 of the job: ") + JobLine(4));
        if (paused) {
            QTRY_COMPARE(pauses.count(), 1);
            QVERIFY(jobs->PausedOnError());
            QCOMPARE(jobs->JobState(), 2);
            QTRY_VERIFY(machine->Realtime().endsWith('!'));
            QTest::qWait(300);
            const int held = machine->LineCount();
            QTest::qWait(300);
            QCOMPARE(machine->LineCount(), held);
            jobs->SlotRecov();
        }
        if (finished) {
            QVERIFY(ends.wait(kWaitMs));
            QCOMPARE(ends[0][0].toInt(), 1);
            QTRY_COMPARE(Sent(), QStringList({"G90", "G21", "G21"}) + moves + QStringList{"G90"});
        } else {
            QTRY_COMPARE(stops.count(), 1);
            QVERIFY(stops[0][0].toString().endsWith(QStringLiteral("; the job is stopped and the laser is off.")));
            QTRY_VERIFY(!jobs->Stopping());
            QCOMPARE(machine->Realtime(), QByteArray("!\x18"));
            QVERIFY(Sent().size() < moves.size());
        }
        QVERIFY(!machine->InAlarm());
    }

    // Cancel with grbl: the hold, the reset only once the hold is complete
    // (grbl keeps its position), then the unlock grbl asks for, and idle.
    void stopInStepsKeepsThePosition()
    {
        MachineResponder::Options options;
        options.workMicroseconds = 2000;
        options.lockedAfterReset = true;
        StartLink(options);
        WriteJob(QStringLiteral("job.gcode"), 3000);
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_stopped);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return machine->LineCount() >= 100; }, kWaitMs));
        // What the machine had got when the program saw the hold complete.
        QByteArray atHold;
        connect(jobs.get(), &FrontEnd::Sig_status, this, [&](const MachineStatus &s) {
            if (s.HoldComplete() && atHold.isEmpty())
                atHold = machine->Realtime();
        });
        jobs->SlotCancle();
        QVERIFY(jobs->Stopping());
        QVERIFY(jobs->Busy());
        QVERIFY(stopped.wait(10000));
        QCOMPARE(atHold, QByteArray("!"));
        QCOMPARE(machine->Realtime(), QByteArray("!\x18"));
        QCOMPARE(Sent().last(), QStringLiteral("$X"));
        QVERIFY(!machine->InAlarm());
        QVERIFY(jobs->Status().IsIdle());
        QVERIFY(!jobs->Busy());
        QVERIFY(jobs->ResumeLine() > 1);
    }

    // The last "ok" comes while the machine still moves: the job ends when the
    // machine reports Idle.
    void jobEndsWhenTheMachineIsIdle()
    {
        MachineResponder::Options options;
        options.movesMicroseconds = 800000;
        StartLink(options);
        WriteJob(QStringLiteral("job.gcode"), 5);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return Sent().endsWith(QStringLiteral("G90")) && Sent().size() > 3; }, kWaitMs));
        QElapsedTimer sinceLast;
        sinceLast.start();
        QVERIFY(finished.wait(10000));
        QVERIFY2(sinceLast.elapsed() >= 500, qPrintable(QString::number(sinceLast.elapsed())));
        QVERIFY(jobs->Status().IsIdle());
        QCOMPARE(jobs->JobState(), 0);
    }

    // A laser job (M4) while $32=0 would burn on every travel: refused, with
    // the offer; once laser mode is on it runs. A CNC job (M3 and Z) runs.
    void laserJobNeedsLaserMode()
    {
        MachineResponder::Options options;
        options.laserMode = 0;
        StartLink(options);
        WriteJob(QStringLiteral("laser.gcode"), 3, "G21\nG90\nM4 S0\n");
        QSignalSpy refused(jobs.get(), &FrontEnd::Sig_laserModeOff);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("laser.gcode"));
        QVERIFY(refused.wait(10000));
        QVERIFY(refused[0][0].toString().contains(QStringLiteral("$32=0")));
        QVERIFY(Sent().isEmpty());

        WriteJob(QStringLiteral("cnc.gcode"), 3, "G21\nG0 Z3\nM3 S1000\n");
        jobs->SlotPrint(QStringLiteral("cnc.gcode"));
        QVERIFY(finished.wait(kWaitMs));

        jobs->SetLaserMode();
        QTRY_COMPARE(jobs->Settings().value(32), 1.0);
        jobs->SlotPrint(QStringLiteral("laser.gcode"));
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(refused.count(), 1);
        QVERIFY(Sent().contains(QStringLiteral("$32=1")));
        QVERIFY(Sent().endsWith(QStringLiteral("G90")));
    }

    // A file whose lines belong to the other dialect is refused before any
    // line goes out, naming the line and the dialect to export with.
    void otherDialectsFileIsRefused_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("house file to grbl") << true << QByteArray("G90\nG0 X1 Y1\nM106 S5 \nM0 \nM107\n")
                                            << "job.gcode is written for the dialect specified (line 3: M106 S5), "
                                               "but the machine speaks grbl: export the job again with the dialect grbl.";
        QTest::newRow("house pause in lower case") << true << QByteArray("g0 x1\n(frame) m00\n")
                                                   << "job.gcode is written for the dialect specified (line 2: (frame) "
                                                      "m00), but the machine speaks grbl: export the job again with the "
                                                      "dialect grbl.";
        QTest::newRow("grbl file to the house format") << false << QByteArray("G21\nG90\nM4 S0\nG1 X5 S1000 F600\n")
                                                       << "job.gcode is written for the dialect grbl (line 3: M4 S0), "
                                                          "but the machine speaks specified: export the job again with "
                                                          "the dialect specified.";
        QTest::newRow("S on a move") << false << QByteArray("G1 X5 Y5 S20\n")
                                     << "job.gcode is written for the dialect grbl (line 1: G1 X5 Y5 S20), but the "
                                        "machine speaks specified: export the job again with the dialect specified.";
    }

    void otherDialectsFileIsRefused()
    {
        QFETCH(bool, grbl);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        StartLink({}, grbl);
        WriteFile(QStringLiteral("job.gcode"), file);
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_jobStopped);
        const int before = machine->LineCount();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(stopped.wait(10000));
        QCOMPARE(stopped[0][0].toString(), reason);
        QTest::qWait(200);
        QCOMPARE(machine->LineCount(), before);
        QCOMPARE(jobs->JobState(), 0);
    }

    // A job resumed at line N: with the laser off the state line N runs in,
    // a travel to where line N-1 ended (a CNC tool lifted first, then the
    // spindle started and fed down), then lines N to the end unchanged.
    void resumeAtALine_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("grbl laser") << true
                                    << QByteArray("G21\nG90\nM4 S0\nG0 X10 Y10\nG1 X20 S500 F1200\nG1 X30 S800\n"
                                                  "G1 X40\nM5\nG0 X0 Y0\n")
                                    << 7
                                    << QStringList{"G90", "G21", "M4 S0", "G0 X30 Y10", "G1 F1200 S800", "G1 X40", "M5",
                                                   "G0 X0 Y0", "G90"};
        QTest::newRow("grbl CNC: lifted, spindle up, fed down")
            << true
            << QByteArray("G21\nG90\nG0 Z3\nG0 X5 Y5\nM3 S1000\nG4 P0.5\nG1 Z-1 F300\nG1 X15 F600\nG1 Y15\nG0 Z3\nM5\n")
            << 9
            << QStringList{"G90", "G21", "M3 S0", "G0 Z3", "G0 X15 Y5", "M3 S1000", "G4 P1", "G1 Z-1 F600",
                           "G1 F600 S1000", "G1 Y15", "G0 Z3", "M5", "G90"};
        QTest::newRow("grbl, a G92 offset, inches and relative")
            << true << QByteArray("G0 X10 Y10\nG92 X0 Y0\nG20 G91 G1 X0.5 F4\nG1 X0.1\n") << 4
            << QStringList{"G90", "G21", "M5", "G0 X22.7 Y10", "G92 X12.7 Y0 Z0", "G1 F101.6", "G20", "G91",
                           "G1 X0.1", "G90"};
        QTest::newRow("house laser") << false
                                     << QByteArray("G21\nG90\nG0 X10 Y10 F3000\nM106 S200\nG1 X20 F600\nG1 X30\nM107\n")
                                     << 6
                                     << QStringList{"G90", "G21", "M107", "G0 X20 Y10", "G1 F600", "M106 S200", "G1 X30",
                                                    "M107", "G90"};
        QTest::newRow("house, line 1 is the whole job") << false << QByteArray("G0 X1\nG0 X2\n") << 1
                                                        << QStringList{"G90", "G21", "G0 X1", "G0 X2", "G90"};
    }

    void resumeAtALine()
    {
        QFETCH(bool, grbl);
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QStringList, sent);
        StartLink({}, grbl);
        WriteFile(QStringLiteral("job.gcode"), file);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrintFrom(QStringLiteral("job.gcode"), line);
        QVERIFY(finished.wait(kWaitMs));
        QTRY_COMPARE(Sent(), sent);
    }

    void resumeBeyondTheEndIsRefused()
    {
        StartLink({}, false);
        WriteFile(QStringLiteral("job.gcode"), "G0 X1\nG0 X2\n");
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_jobStopped);
        jobs->SlotPrintFrom(QStringLiteral("job.gcode"), 9);
        QVERIFY(stopped.wait(10000));
        QCOMPARE(stopped[0][0].toString(), QStringLiteral("job.gcode has no line 9: it has 2 lines."));
        QVERIFY(machine->Lines().isEmpty());
    }

    // Comments and words that only look foreign do not refuse a file.
    void ownDialectsFileRuns_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("grbl, M106 in comments") << true << QByteArray("; M106 S5\nG0 X1 (M107) Y2\nM5\n");
        QTest::newRow("grbl, M30 is not M0") << true << QByteArray("G0 X1\nM30\n");
        QTest::newRow("house, S only on M106") << false << QByteArray("M106 S200\nG1 X5 F600\nM107\n");
        QTest::newRow("house, $ in a comment") << false << QByteArray(";$H\nG0 X1\n");
    }

    void ownDialectsFileRuns()
    {
        QFETCH(bool, grbl);
        QFETCH(QByteArray, file);
        StartLink({}, grbl);
        WriteFile(QStringLiteral("job.gcode"), file);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(finished.wait(kWaitMs));
    }
};

QTEST_MAIN(GrblSessionTest)
#include "test_grblsession.moc"
