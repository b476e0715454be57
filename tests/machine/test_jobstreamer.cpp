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

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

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

QStringList Without(QStringList lines, const QStringList &controls)
{
    for (const QString &c : controls)
        lines.removeAll(c);
    return lines;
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
        QTRY_COMPARE(machine->Lines(), (QStringList{"G90", "G1 X10 Y10", "G1 X20 Y5", "G90"}));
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
        QTRY_COMPARE(machine->LineCount(), moves.size() + 1);
        QCOMPARE(machine->Lines(), moves + QStringList{"G90"});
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
        const QStringList sent = Without(lines, controls);
        QVERIFY(sent.size() >= 7000 - 3 && sent.size() < moves.size());
        QCOMPARE(sent, moves.mid(0, sent.size()));
        QVERIFY(!machine->Overflowed());

        // After the cancel a job starts again, from its first line.
        const int before = lines.size();
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QVERIFY(WaitUntil([&] { return JobOver(); }, kStreamTimeoutMs));
        QTRY_COMPARE(machine->LineCount(), before + moves.size() + 1);
        QCOMPARE(machine->Lines().mid(before), moves + QStringList{"G90"});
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
        QTRY_COMPARE(machine->Lines(), (QStringList{"M107", "1", "M107", "G28 X Y", JobLine(0),
                                                    JobLine(1), JobLine(2), "G90"}));
    }

    void errorAnswerIsLoggedAndTheJobGoesOn()
    {
        MachineResponder::Options options;
        options.fails = [](const QByteArray &line) { return line == JobLine(5).toLatin1(); };
        StartLink(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 20);
        QSignalSpy shown(jobs.get(), &FrontEnd::Sig_uishow);
        jobs->SlotPrint(QStringLiteral("job.gcode"));
        QTRY_VERIFY(JobOver());
        QTRY_COMPARE(machine->Lines(), moves + QStringList{"G90"});
        QString log;
        QTRY_VERIFY((log.clear(), [&] {
            for (const QList<QVariant> &args : shown)
                log += args[0].toString();
            return log.contains(QStringLiteral("error:20"));
        }()));
        QCOMPARE(log.count(QStringLiteral("error:20")), 1);
    }

    void missingJobFileSendsOnlyG90()
    {
        StartLink();
        jobs->SlotPrint(QStringLiteral("missing.gcode"));
        QVERIFY(JobOver());
        QTRY_COMPARE(machine->Lines(), QStringList{"G90"});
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
        QTRY_COMPARE(machine->Lines(), moves + QStringList{"G90"});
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
        QCOMPARE(machine->Lines(), moves.mid(0, stopped));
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
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text, QStringLiteral("Serial open failed."));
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
