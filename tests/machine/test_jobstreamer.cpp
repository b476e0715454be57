// The job controller against a pseudo-terminal pair with a stand-in machine that
// holds a 128-byte receive buffer: jobs and frame previews go out one command
// per answer, in order, without overflowing it; pause, resume and cancel; error
// answers; and what happens without a connection.
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/gsendmodel.h"
#include "machinetestsupport.h"
#include "ptymachine.h"
#include "machine/zrvtserialport.h"
#include "common/machineconfig.h"
#include "grbllinechecker.h"

#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int kStreamTimeoutMs = 120000;

QString JobLine(int i)
{
    return QStringLiteral("G1 X%1 Y%2 F1200").arg(i * 0.05).arg(i % 97);
}

// A job of n moves with a header comment and a blank line every 1000 moves.
QStringList WriteJob(const QString &name, int n)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    QStringList moves;
    f.write(";FLAVOR:kestrova\n");
    for (int i = 0; i < n; ++i) {
        moves << JobLine(i);
        f.write((JobLine(i) + QLatin1Char('\n')).toLatin1());
        if (i % 1000 == 999)
            f.write("\n");
    }
    return moves;
}

QStringList Texts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args[0].toString();
    return texts;
}

// What the machine gets of a job: "G90" and "G21" first, "G90" last.
QStringList Framed(const QStringList &moves)
{
    return QStringList{"G90", "G21"} + moves + QStringList{"G90"};
}

QStringList Without(QStringList lines, const QStringList &controls)
{
    for (const QString &c : controls)
        lines.removeAll(c);
    return lines;
}

// The lines a stand-in grbl refuses, each with its reason; empty: all accepted.
QStringList GrblRefusals(const QStringList &lines)
{
    GrblLineChecker grbl;
    QStringList refused;
    for (const QString &line : lines) {
        const QString why = grbl.Check(line.toLatin1());
        if (!why.isEmpty())
            refused << line + QStringLiteral(": ") + why;
    }
    return refused;
}

QList<double> SWords(const QStringList &lines)
{
    static const QRegularExpression word(QStringLiteral("(?:^| )S(-?[0-9.]+)"));
    QList<double> values;
    for (const QString &line : lines) {
        for (auto it = word.globalMatch(line); it.hasNext();)
            values << it.next().captured(1).toDouble();
    }
    return values;
}

} // namespace

class JobStreamerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<NoticeRecorder> prompts;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MachineResponder> machine;
    std::unique_ptr<CPSerialPort> panel;
    std::unique_ptr<FrontEnd> jobs;

    void StartLink(MachineResponder::Options options = {})
    {
        machine = std::make_unique<MachineResponder>(pty->MachinePath(), options);
        QVERIFY(machine->IsOpen());
        MakeController({pty->HostPath()});
        QSignalSpy connected(jobs.get(), &FrontEnd::Sig_connected);
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("btnConnect")), Qt::LeftButton);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected[0][0].toBool(), true);
        // Let the worker open the port before anything is written.
        QTest::qWait(100);
        QVERIFY(panel->IsConnected());
        // grbl's settings are read on connecting: the tests begin after them.
        if (options.grblRealtime && MachineConfig::Load().dialect == MachineConfig::Dialect::Grbl)
            QVERIFY(WaitUntil([&] { return jobs->SettingsKnown(); }, 10000));
    }

    // The lines the machine got, without the settings question of connecting.
    QStringList Sent() const
    {
        QStringList lines = machine->Lines();
        lines.removeAll(QStringLiteral("$$"));
        lines.removeAll(QStringLiteral("$I"));
        return lines;
    }

    void MakeController(const QStringList &ports)
    {
        ZRVTserialport::SetPortLister([ports] { return ports; });
        panel = std::make_unique<CPSerialPort>(nullptr);
        jobs = std::make_unique<FrontEnd>(nullptr, panel.get());
    }

    bool JobOver() const { return jobs->JobState() == 0; }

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

    void threeLineJobThenG90()
    {
        StartLink();
        QFile f(QStringLiteral("job.gcode"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("G90\nG1 X10 Y10\nG1 X20 Y5\n");
        f.close();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_VERIFY(JobOver());
        QTRY_COMPARE(machine->Lines(), Framed({"G90", "G1 X10 Y10", "G1 X20 Y5"}));
        QTRY_VERIFY(jobs->Reader().IsMeasured());
        QCOMPARE(jobs->Reader().CommandCount(), 3);
        QCOMPARE(jobs->Reader().JobBounds(), QRectF(10, 5, 10, 5));
        QVERIFY(prompts->notices.isEmpty());
    }

    void longJobStreamsCompletelyInOrderWithoutOverflow()
    {
        StartLink();
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 10000);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        // The slot returns at once: the job goes on from the event loop.
        QCOMPARE(jobs->JobState(), 1);
        QVERIFY(machine->LineCount() <= 1);
        QVERIFY(WaitUntil([&] { return JobOver(); }, kStreamTimeoutMs));
        QTRY_COMPARE(machine->LineCount(), moves.size() + 3);
        QCOMPARE(machine->Lines(), Framed(moves));
        QVERIFY(!machine->Overflowed());
        QVERIFY(machine->LargestFill() <= MachineResponder::kBufferSize);
        QVERIFY(shown.count() > 0);
    }

    void pauseResumeAndCancelAtChosenPoints()
    {
        StartLink();
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 10000);
        const QStringList controls = {"M107", "1", "G28 X Y"};
        jobs->SlotPrint(QStringLiteral("job.gcode"));

        QVERIFY(WaitUntil([&] { return machine->LineCount() >= 2500; }, kStreamTimeoutMs));
        jobs->SlotStop();
        QCOMPARE(jobs->JobState(), 2);
        QTRY_VERIFY(machine->Lines().contains(QStringLiteral("M107")));
        QTest::qWait(300);
        const int whilePaused = machine->LineCount();
        QTest::qWait(300);
        QCOMPARE(machine->LineCount(), whilePaused);
        // Nothing of the job follows the pause command.
        QCOMPARE(machine->Lines().last(), QStringLiteral("M107"));

        jobs->SlotRecov();
        QCOMPARE(jobs->JobState(), 1);
        QVERIFY(WaitUntil([&] { return machine->LineCount() >= 7000; }, kStreamTimeoutMs));
        QCOMPARE(machine->Lines().at(whilePaused), QStringLiteral("1"));

        jobs->SlotCancle();
        QCOMPARE(jobs->JobState(), 0);
        QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("G28 X Y")));
        QTest::qWait(300);
        const QStringList lines = machine->Lines();
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"M107", "G28 X Y"}));
        QCOMPARE(lines.mid(0, 2), (QStringList{"G90", "G21"}));
        const QStringList sent = Without(lines.mid(2), controls);
        QVERIFY(sent.size() >= 7000 - 5 && sent.size() < moves.size());
        QCOMPARE(sent, moves.mid(0, sent.size()));
        QVERIFY(!machine->Overflowed());

        // After the cancel a job starts again, from its first line.
        const int before = lines.size();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return JobOver(); }, kStreamTimeoutMs));
        QTRY_COMPARE(machine->LineCount(), before + moves.size() + 3);
        QCOMPARE(machine->Lines().mid(before), Framed(moves));
        QVERIFY(!machine->Overflowed());
    }

    void pausedOrResumedControllerStartsNoJobUntilCancelled()
    {
        StartLink();
        WriteJob(QStringLiteral("job.gcode"), 3);
        jobs->SlotStop();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QCOMPARE(jobs->JobState(), 2);
        jobs->SlotRecov();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QCOMPARE(jobs->JobState(), 1);
        QTRY_COMPARE(machine->Lines(), (QStringList{"M107", "1"}));
        jobs->SlotCancle();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_VERIFY(JobOver());
        QTRY_COMPARE(machine->Lines(), QStringList({"M107", "1", "M107", "G28 X Y"})
                                           + Framed({JobLine(0), JobLine(1), JobLine(2)}));
    }

    // With on_error=continue every error answer to a job line is counted and
    // shown with its file line; the job goes on and ends "finished with N errors".
    void errorAnswersAreCountedAndTheJobReportsThem()
    {
        MachineConfig::Store(MachineConfig::kOnError, QStringLiteral("continue"));
        MachineResponder::Options options;
        options.fails = [](const QByteArray &line) { return line == JobLine(5).toLatin1() || line == JobLine(9).toLatin1(); };
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 20);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(finished.wait(kStreamTimeoutMs));
        QCOMPARE(finished[0][0].toInt(), 2);
        QCOMPARE(jobs->ErrorCount(), 2);
        QCOMPARE(jobs->LinesSent(), 20);
        QCOMPARE(jobs->LinesAnswered(), 20);
        QTRY_COMPARE(machine->Lines(), Framed(moves));
        const QStringList log = Texts(shown);
        // File lines: the first is a comment.
        QVERIFY(log.contains(QStringLiteral("The machine answered error:20 to line 7 of the job: ") + JobLine(5)));
        QVERIFY(log.contains(QStringLiteral("The machine answered error:20 to line 11 of the job: ") + JobLine(9)));
        QCOMPARE(log.count(QStringLiteral("The job finished with 2 errors.")), 1);
    }

    void cleanJobReportsItsFinish()
    {
        StartLink();
        WriteJob(QStringLiteral("job.gcode"), 5);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(finished.wait(kStreamTimeoutMs));
        QCOMPARE(finished[0][0].toInt(), 0);
        QVERIFY(Texts(shown).contains(QStringLiteral("The job finished.")));
    }

    // Noise on the line before an answer (bytes of a baud-rate mismatch, a
    // NUL, a stray CR) does not hide the answer.
    void noiseBeforeAnAnswerIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QByteArray garbage;
        for (int i = 0; i < 40; ++i)
            garbage += char((i * 97 + 13) % 256 == '\n' ? 1 : (i * 97 + 13) % 256);
        QTest::newRow("40 garbage bytes") << garbage;
        QTest::newRow("NUL and CR") << QByteArray("\0\0\r", 3);
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xc3");
        QTest::newRow("garbage holding error, then ok") << QByteArray("#error#");
    }

    void noiseBeforeAnAnswerIsIgnored()
    {
        QFETCH(QByteArray, noise);
        MachineResponder::Options options;
        options.noise = noise;
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 200);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(finished.wait(kStreamTimeoutMs));
        QCOMPARE(finished[0][0].toInt(), 0);
        QTRY_COMPARE(machine->Lines(), Framed(moves));
    }

    // A controller that falls silent: after the reply timeout the job pauses
    // (laser off) and the user is told, once.
    void silentControllerPausesTheJob()
    {
        MachineConfig::Store(MachineConfig::kReplyTimeout, QStringLiteral("0.3"));
        MachineResponder::Options options;
        options.answerLines = 5;  // "G90", "G21" and three job lines
        StartLink(options);
        WriteJob(QStringLiteral("job.gcode"), 50);
        QSignalSpy paused(jobs.get(), &FrontEnd::Sig_jobPaused);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(paused.wait(10000));
        const QString told = QStringLiteral("The machine has not answered for 0.3 s: the job is paused. "
                                            "Resume to wait again, or cancel the job.");
        QCOMPARE(paused[0][0].toString(), told);
        QVERIFY(Texts(shown).contains(told));
        QCOMPARE(jobs->JobState(), 2);
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text, told);
        QTRY_COMPARE(machine->LineCount(), 7);
        QCOMPARE(machine->Lines().mid(5), (QStringList{JobLine(3), "M107"}));
        // Paused, the clock is still: no second notice.
        QTest::qWait(600);
        QCOMPARE(paused.count(), 1);
        QCOMPARE(prompts->notices.size(), 1);
    }

    void defaultReplyTimeoutOutlastsALongMove()
    {
        MakeController({});
        QCOMPARE(jobs->ReplyTimeout(), FrontEnd::kDefaultReplyTimeout);
        QVERIFY(FrontEnd::kDefaultReplyTimeout >= 263.0 / 30.0 * 60.0);
        jobs->SetReplyTimeout(4);
        QCOMPARE(jobs->ReplyTimeout(), 4.0);
    }

    // The far end goes away mid-job: the job ends, the panel resets, both say so.
    void vanishingControllerEndsTheJob()
    {
        StartLink();
        WriteJob(QStringLiteral("job.gcode"), 20000);
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_jobStopped);
        QSignalSpy connected(jobs.get(), &FrontEnd::Sig_connected);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return machine->LineCount() >= 200; }, kStreamTimeoutMs));
        pty->Unplug();
        QVERIFY(stopped.wait(10000));
        QCOMPARE(stopped[0][0].toString(), QStringLiteral("The job stopped: the machine is not connected any more."));
        QVERIFY(JobOver());
        QVERIFY(!panel->IsConnected());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected[0][0].toBool(), false);
        QCOMPARE(prompts->notices.size(), 1);
        QVERIFY(prompts->notices[0].text.startsWith(QStringLiteral("The connection to the machine on ")));
    }

    // A line the machine dropped leaves an answer owed; a cancel forgets it, so
    // the next job runs.
    void cancelForgetsWhatIsInFlight()
    {
        MachineResponder::Options options;
        options.drops = [](const QByteArray &line) { return line == JobLine(3).toLatin1(); };
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 10);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_COMPARE(machine->LineCount(), 6);
        jobs->SlotCancle();
        QTRY_COMPARE(machine->LineCount(), 8);
        WriteJob(QStringLiteral("second.gcode"), 2);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("second.gcode"));
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE(machine->Lines().mid(6),
                     QStringList({"M107", "G28 X Y"}) + Framed({JobLine(0), JobLine(1)}));
    }

    // A big job starts at once: the file is measured on another thread while
    // its first lines go out, and the event loop keeps running meanwhile.
    void bigJobStartsWhileItIsMeasured()
    {
        StartLink();
        const int lines = 400000;
        WriteJob(QStringLiteral("job.gcode"), lines);
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(1);
        QSignalSpy measured(&jobs->Reader(), &GSendModel::SigMeasured);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(!jobs->Reader().IsMeasured());
        QVERIFY(measured.wait(kStreamTimeoutMs));
        QVERIFY(ticks > 0);
        QVERIFY(machine->LineCount() > 0);
        QCOMPARE(jobs->Reader().StreamLineCount(), qint64(lines));
        QCOMPARE(jobs->Reader().CommandCount(), lines);
        jobs->SlotCancle();
    }

    // grbl's real-time bytes: pause "!", resume "~", cancel "!" then, once the
    // hold is complete, Ctrl-X; none of them is a line, so none waits for an
    // answer. A job asked for during the stop follows it.
    void grblPauseResumeAndCancelAreRealtimeBytes()
    {
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineResponder::Options options;
        options.grblRealtime = true;
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 5000);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return machine->LineCount() >= 500; }, kStreamTimeoutMs));
        jobs->SlotStop();
        QTRY_COMPARE(machine->Realtime(), QByteArray("!"));
        QTest::qWait(300);
        const int held = machine->LineCount();
        QTest::qWait(300);
        QCOMPARE(machine->LineCount(), held);
        jobs->SlotRecov();
        QTRY_COMPARE(machine->Realtime(), QByteArray("!~"));
        QVERIFY(WaitUntil([&] { return machine->LineCount() >= held + 500; }, kStreamTimeoutMs));
        jobs->SlotCancle();
        QTRY_COMPARE(machine->Realtime(), QByteArray("!~!\x18"));
        QVERIFY(JobOver());
        QVERIFY(!machine->InAlarm());
        // Only job lines reached the line buffer, in order.
        const QStringList lines = Sent();
        QCOMPARE(lines.mid(0, 2), (QStringList{"G90", "G21"}));
        QCOMPARE(lines.mid(2), moves.mid(0, lines.size() - 2));

        // After the reset nothing is owed: the next job runs to its end.
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        WriteJob(QStringLiteral("second.gcode"), 3);
        jobs->SlotPrint(QStringLiteral("second.gcode"));
        QVERIFY(finished.wait(20000));
        QTRY_COMPARE(Sent().mid(lines.size()), Framed({JobLine(0), JobLine(1), JobLine(2)}));
    }

    // Character counting keeps several lines in grbl's buffer, never more than
    // it holds, and the job arrives whole and in order.
    void grblCharacterCountingFillsButNeverOverflowsTheBuffer()
    {
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineConfig::Store(MachineConfig::kStreaming, QStringLiteral("counting"));
        MachineResponder::Options options;
        options.grblRealtime = true;
        options.workMicroseconds = 300;
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 3000);
        QSignalSpy finished(jobs.get(), &FrontEnd::Sig_jobFinished);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(jobs->CharacterCounting());
        QVERIFY2(finished.wait(kStreamTimeoutMs), qPrintable(QStringLiteral("%1 lines arrived, %2 sent, %3 answered")
                                                               .arg(machine->LineCount()).arg(jobs->LinesSent())
                                                               .arg(jobs->LinesAnswered())));
        QCOMPARE(finished[0][0].toInt(), 0);
        QTRY_COMPARE(Sent(), Framed(moves));
        QVERIFY(!machine->Overflowed());
        int longest = 0;
        for (const QString &m : moves)
            longest = std::max(longest, int(m.size()) + 1);
        QVERIFY2(machine->LargestFill() > longest, qPrintable(QString::number(machine->LargestFill())));
        QVERIFY(machine->LargestFill() < MachineResponder::kBufferSize);
    }

    void characterCountingNeedsGrbl()
    {
        MachineConfig::Store(MachineConfig::kStreaming, QStringLiteral("counting"));
        StartLink();
        WriteJob(QStringLiteral("job.gcode"), 3);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(!jobs->CharacterCounting());
        QTRY_VERIFY(JobOver());
    }

    void missingJobFileSendsOnlyG90()
    {
        StartLink();
        QSignalSpy stopped(jobs.get(), &FrontEnd::Sig_jobStopped);
        jobs->SlotPrint(QStringLiteral("missing.gcode"));
        QVERIFY(JobOver());
        QTRY_COMPARE(machine->Lines(), QStringList{"G90"});
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped[0][0].toString(), QStringLiteral("The job file missing.gcode cannot be read."));
    }

    void framePreviewQueuesSixteenCommandsAndStreamsThem()
    {
        StartLink();
        jobs->GenBounding(QRectF(100, 50, 400, 300));
        const QStringList pass = {"G0 X10 Y5 F3000\n", "M4 P30 \n", "G1 X50 Y5 F3000 \n",
                                  "G1 X50 Y35 \n", "G1 X10 Y35 \n", "G1 X10 Y5 \n"};
        const QStringList queued = QStringList{"G90 \n", "M4 P0 \n"} + pass + pass
                                   + QStringList{"M4 P0 \n", "G1 F2000 X0 Y0 \n"};
        // Only "M4 P0 \n" is out; the queue waits for its answers.
        QCOMPARE(QStringList(jobs->BoundingQueue()), queued);
        QVERIFY(jobs->BoundingMode());
        QCOMPARE(jobs->JobState(), 1);

        QTRY_VERIFY(JobOver());
        QStringList expected = {"M4 P0 ", ""};
        for (QString q : queued)
            expected << q.chopped(1);
        QTRY_COMPARE(machine->Lines(), expected);
        QVERIFY(!jobs->BoundingMode());
        QVERIFY(jobs->BoundingQueue().isEmpty());
        QVERIFY(!machine->Overflowed());
    }

    // The frame preview of 10,5 to 50,35 mm in each dialect, as the machine
    // gets it; a stand-in grbl refuses the default dialect's and accepts grbl's.
    // grbl's traces the sides once, with the laser off unless frame_power asks
    // for light, and returns to where the machine stood.
    void framePreviewLinesByDialect_data()
    {
        QTest::addColumn<QString>("dialect");    // empty: no key
        QTest::addColumn<QString>("maxS");       // empty: no key
        QTest::addColumn<QString>("framePower"); // empty: no key
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("grblAccepts");
        const QStringList pass = {"G0 X10 Y5 F3000", "M4 P30 ", "G1 X50 Y5 F3000 ",
                                  "G1 X50 Y35 ", "G1 X10 Y35 ", "G1 X10 Y5 "};
        const QStringList house = QStringList{"M4 P0 ", "", "G90 ", "M4 P0 "} + pass + pass
                                  + QStringList{"M4 P0 ", "G1 F2000 X0 Y0 "};
        const QStringList sides = {"G1 Y35", "G1 X10", "G1 Y5", "M5", "G0 X0 Y0"};
        const QStringList dark = QStringList{"G21", "G90", "G0 X10 Y5", "G1 X50 F3000"} + sides;
        const auto lit = [&](const char *s) {
            return QStringList{"G21", "G90", "M4 S0", "G0 X10 Y5", QStringLiteral("G1 X50 S%1 F3000").arg(s)} + sides;
        };
        QTest::newRow("no dialect key") << QString() << QString() << QString() << house << false;
        QTest::newRow("specified, max_s 255, frame_power 50") << "specified" << "255" << "50" << house << false;
        QTest::newRow("grbl: the laser off by default") << "grbl" << QString() << QString() << dark << true;
        QTest::newRow("grbl, frame_power 0") << "grbl" << "255" << "0" << dark << true;
        QTest::newRow("grbl, frame_power 10 of max_s 1000") << "grbl" << QString() << "10" << lit("100") << true;
        QTest::newRow("grbl, frame_power 2.5 of max_s 255") << "grbl" << "255" << "2.5" << lit("6") << true;
        QTest::newRow("grbl, frame_power 100") << "grbl" << "300" << "100" << lit("300") << true;
        QTest::newRow("grbl, frame_power above 100 reads 0") << "grbl" << QString() << "150" << dark << true;
    }

    void framePreviewLinesByDialect()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, maxS);
        QFETCH(QString, framePower);
        QFETCH(QStringList, lines);
        QFETCH(bool, grblAccepts);
        if (!dialect.isEmpty())
            MachineConfig::Store(MachineConfig::kDialect, dialect);
        if (!maxS.isEmpty())
            MachineConfig::Store(MachineConfig::kMaxS, maxS);
        if (!framePower.isEmpty())
            MachineConfig::Store(MachineConfig::kFramePower, framePower);
        MachineResponder::Options options;
        options.grblRealtime = dialect == QLatin1String("grbl");
        options.maxS = maxS.isEmpty() ? 1000 : maxS.toInt();
        StartLink(options);
        jobs->GenBounding(QRectF(100, 50, 400, 300));
        QTRY_VERIFY(JobOver());
        QTRY_COMPARE(Sent(), lines);
        QCOMPARE(GrblRefusals(Sent()).isEmpty(), grblAccepts);
        QVERIFY(!jobs->BoundingMode());
        QVERIFY(jobs->BoundingQueue().isEmpty());
    }

    // grbl's frame of any rectangle, at any power, paced either way and with
    // homing on: every line one grbl accepts, every S within max_s, the laser
    // off at the end, and nothing homes.
    void grblFrameOfAnyRectangleIsSafe_data()
    {
        QTest::addColumn<QRectF>("tenths");
        QTest::addColumn<int>("maxS");
        QTest::addColumn<QString>("framePower");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<bool>("homing");
        const QRectF frame(100, 50, 400, 300);
        QTest::newRow("a rectangle") << frame << 1000 << "0" << false << false;
        QTest::newRow("max_s 100, lit") << frame << 100 << "20" << false << false;
        QTest::newRow("a line: its sides of no length left out") << QRectF(100, 50, 400, 0) << 1000 << "5" << false
                                                                 << false;
        QTest::newRow("a point at the origin: no side at all") << QRectF() << 1000 << "5" << false << false;
        QTest::newRow("fractions and a negative corner") << QRectF(-123.4, 1234.5678, 0.25, 3333.3) << 1000
                                                         << "1" << false << false;
        QTest::newRow("character counting") << frame << 1000 << "5" << true << false;
        QTest::newRow("homing on: the preview does not home") << frame << 1000 << "5" << false << true;
    }

    void grblFrameOfAnyRectangleIsSafe()
    {
        QFETCH(QRectF, tenths);
        QFETCH(int, maxS);
        QFETCH(QString, framePower);
        QFETCH(bool, counting);
        QFETCH(bool, homing);
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineConfig::Store(MachineConfig::kMaxS, QString::number(maxS));
        MachineConfig::Store(MachineConfig::kFramePower, framePower);
        MachineConfig::Store(MachineConfig::kStreaming, counting ? QStringLiteral("counting") : QStringLiteral("reply"));
        MachineConfig::Store(MachineConfig::kHoming, homing ? QStringLiteral("on") : QStringLiteral("off"));
        MachineResponder::Options options;
        options.grblRealtime = true;
        options.maxS = maxS;
        StartLink(options);
        jobs->GenBounding(tenths);
        QCOMPARE(jobs->CharacterCounting(), counting);
        QTRY_VERIFY(JobOver());
        QTRY_VERIFY(machine->Lines().contains(QStringLiteral("M5")));
        const QStringList lines = Sent();
        QCOMPARE(lines.mid(0, 2), (QStringList{"G21", "G90"}));
        QCOMPARE(GrblRefusals(lines), QStringList());
        QVERIFY(!lines.contains(QStringLiteral("$H")));
        const int off = int(lines.indexOf(QStringLiteral("M5")));
        QVERIFY(lines.size() - off <= 2);
        for (double s : SWords(lines))
            QVERIFY2(s >= 0 && s <= maxS, qPrintable(QString::number(s)));
        QVERIFY(!machine->Overflowed());
        QVERIFY(machine->Realtime().isEmpty());
    }

    void grblFramePreviewWithoutConnectionRaisesOneNotice()
    {
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MakeController({});
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        jobs->GenBounding(QRectF(100, 50, 400, 300));
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text,
                 QStringLiteral("Not connected to the machine: choose its port and press Connect."));
        QVERIFY(JobOver());
        QVERIFY(!jobs->BoundingMode());
        QVERIFY(jobs->BoundingQueue().isEmpty());
        QCOMPARE(shown.count(), 0);
    }

    void framePreviewIsRefusedWhileAJobRuns()
    {
        MachineResponder::Options slow;
        slow.workMicroseconds = 2000;
        StartLink(slow);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 200);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        jobs->GenBounding(QRectF(0, 0, 10, 10));
        QVERIFY(jobs->BoundingQueue().isEmpty());
        QVERIFY(WaitUntil([&] { return JobOver(); }, kStreamTimeoutMs));
        QTRY_COMPARE(machine->Lines(), Framed(moves));
    }

    void disconnectAbandonsTheJob()
    {
        StartLink();
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 10000);
        QSignalSpy connected(jobs.get(), &FrontEnd::Sig_connected);
        QSignalSpy handedOver(panel.get(), &CPSerialPort::Sig_commandSent);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_VERIFY(machine->LineCount() >= 100);
        auto *button = panel->findChild<QPushButton *>(QStringLiteral("btnConnect"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(JobOver());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connected[0][0].toBool(), false);
        // What the port took before the disconnect still reaches the machine
        // (the worker writes it before it closes the port); nothing after it.
        const int stopped = handedOver.count();
        QTRY_COMPARE(machine->LineCount(), stopped);
        QCOMPARE(machine->Lines(), Framed(moves).mid(0, stopped));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(300);
        QCOMPARE(machine->LineCount(), stopped);
        QCOMPARE(handedOver.count(), stopped);
        QVERIFY(prompts->notices.isEmpty());
    }

    void withoutConnectionAJobRaisesOneNotice()
    {
        MakeController({});
        WriteJob(QStringLiteral("job.gcode"), 50);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_COMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text,
                 QStringLiteral("Not connected to the machine: choose its port and press Connect."));
        QVERIFY(JobOver());

        jobs->GenBounding(QRectF(100, 50, 400, 300));
        QCOMPARE(prompts->notices.size(), 2);
        QVERIFY(JobOver());
        QVERIFY(jobs->BoundingQueue().isEmpty());
    }

    void relaysCommandsAndReplies()
    {
        MakeController({});
        QSignalSpy toPort(jobs.get(), &FrontEnd::Sig_toarduino);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        jobs->SlotUIWrite(QStringLiteral("G28 X Y"));
        QCOMPARE(toPort.count(), 1);
        QCOMPARE(toPort[0][0].toString(), QStringLiteral("G28 X Y"));
        jobs->ReadArduino(QString());
        jobs->ReadArduino(QStringLiteral("ok\n"));
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[0][0].toString(), QString());
        QCOMPARE(shown[1][0].toString(), QStringLiteral("ok\n"));

        QQueue<QString> queue;
        queue << QStringLiteral("G0 X1 Y1\n");
        jobs->SetBounding(queue, true);
        QVERIFY(jobs->BoundingMode());
        QCOMPARE(jobs->BoundingQueue(), queue);
        jobs->ResetBounding();
        QVERIFY(!jobs->BoundingMode());
        QVERIFY(jobs->BoundingQueue().isEmpty());
    }

    // The stand-in machine does catch the fault the pacing prevents: a job
    // written line after line without waiting overflows its buffer.
    void writingWithoutWaitingOverflowsTheMachine()
    {
        // A machine slower than the host's writes, as a real one is.
        MachineResponder::Options slow;
        slow.workMicroseconds = 2000;
        StartLink(slow);
        for (int i = 0; i < 2000; ++i)
            panel->WritePort(JobLine(i));
        QVERIFY(WaitUntil([&] { return machine->LineCount() == 2000 || machine->Overflowed(); }, kStreamTimeoutMs));
        QVERIFY(machine->Overflowed());
    }
};

QTEST_MAIN(JobStreamerTest)
#include "test_jobstreamer.moc"
