// `kestrova --send FILE --port DEVICE` against the pseudo-terminal stand-in:
// exit statuses and summary lines for a clean job, error answers, a silent
// and a vanishing controller, Ctrl-C, and bad command lines.
#include "app/headlesssend.h"
#include "machinetestsupport.h"
#include "ptymachine.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

QString JobLine(int i)
{
    return QStringLiteral("G1 X%1 Y%2 F1200").arg(i * 0.05).arg(i % 97);
}

QStringList WriteJob(const QString &name, int n)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    QStringList moves;
    for (int i = 0; i < n; ++i) {
        moves << JobLine(i);
        f.write((JobLine(i) + QLatin1Char('\n')).toLatin1());
    }
    f.write(";TIME:120\n");
    return moves;
}

} // namespace

class SendCommandTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MachineResponder> machine;
    QString errText;

    int Send(const QStringList &options, bool progress = false)
    {
        errText.clear();
        QTextStream err(&errText);
        return HeadlessSend::Run(QStringList{"kestrova"} + options, err, progress);
    }

    void StartMachine(MachineResponder::Options options = {})
    {
        machine = std::make_unique<MachineResponder>(pty->MachinePath(), options);
        QVERIFY(machine->IsOpen());
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false")); }

    void init()
    {
        work = std::make_unique<WorkingFolder>();
        QVERIFY(work->isValid());
        pty = std::make_unique<PtyPair>();
        QVERIFY(pty->IsReady());
    }

    void cleanup()
    {
        machine.reset();
        pty.reset();
        work.reset();
    }

    void everyLineAnsweredOkExitsZero()
    {
        StartMachine();
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 300);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}, true), 0);
        QTRY_COMPARE(machine->Lines(), moves + QStringList{"G90"});
        QVERIFY2(errText.contains(QStringLiteral("Sent 300 of 300 lines (100%)")), qPrintable(errText));
        QVERIFY(errText.contains(QStringLiteral("about 0:00 left")));
        QVERIFY(errText.endsWith(QStringLiteral("; every line was answered ok.\n")));
    }

    void errorAnswersExitOne()
    {
        MachineResponder::Options options;
        options.fails = [](const QByteArray &line) { return line == JobLine(7).toLatin1(); };
        StartMachine(options);
        WriteJob(QStringLiteral("job.gcode"), 20);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}), 1);
        QVERIFY2(errText.endsWith(QStringLiteral("the job finished with 1 error.\n")), qPrintable(errText));
        QCOMPARE(errText.count(QLatin1Char('\n')), 1);
    }

    // The message names the first line the machine left unanswered.
    void silentMachineTimesOutWithTheLaserOff_data()
    {
        QTest::addColumn<int>("answered");
        QTest::newRow("silent from the first line") << 0;
        QTest::newRow("silent after four lines") << 4;
    }

    void silentMachineTimesOutWithTheLaserOff()
    {
        QFETCH(int, answered);
        MachineResponder::Options options;
        options.answerLines = answered;
        StartMachine(options);
        WriteJob(QStringLiteral("job.gcode"), 20);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath(), "--timeout", "0.3"}), 1);
        QVERIFY2(errText.contains(QStringLiteral("did not answer line %1 within 0.3 s").arg(answered + 1)),
                 qPrintable(errText));
        QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("M107")));
    }

    void vanishingMachineExitsOne()
    {
        StartMachine();
        WriteJob(QStringLiteral("job.gcode"), 50000);
        // Unplugged once the job is under way (the first lines have arrived),
        // however long the start takes.
        QTimer unplug;
        unplug.setInterval(5);
        connect(&unplug, &QTimer::timeout, [this, &unplug] {
            if (machine->LineCount() > 2) {
                unplug.stop();
                pty->Unplug();
            }
        });
        unplug.start();
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}), 1);
        QVERIFY2(errText.contains(QStringLiteral("was lost")) || errText.contains(QStringLiteral("not connected")),
                 qPrintable(errText));
    }

    void interruptSwitchesTheLaserOffAndCloses()
    {
        MachineResponder::Options slow;
        slow.workMicroseconds = 1000;
        StartMachine(slow);
        WriteJob(QStringLiteral("job.gcode"), 5000);
        QTimer::singleShot(300, [] { std::raise(SIGINT); });
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}), 1);
        QVERIFY2(errText.contains(QStringLiteral("Stopped by Ctrl-C")), qPrintable(errText));
        QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("M107")));
        const int lines = machine->LineCount();
        QVERIFY(lines < 5000);
        QTest::qWait(200);
        QCOMPARE(machine->LineCount(), lines);
    }

    void unusablePortOrFileExitsOne_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.gcode" << "/dev/null" << "Cannot read missing.gcode";
        QTest::newRow("missing port") << "job.gcode" << "/nonexistent/ttyKestrova"
                                      << "The port /nonexistent/ttyKestrova did not open: ";
    }

    void unusablePortOrFileExitsOne()
    {
        QFETCH(QString, file);
        QFETCH(QString, port);
        QFETCH(QString, message);
        WriteJob(QStringLiteral("job.gcode"), 2);
        QCOMPARE(Send({"--send", file, "--port", port}), 1);
        QVERIFY2(errText.startsWith(QStringLiteral("kestrova: ") + message), qPrintable(errText));
    }

    void badCommandLineExitsTwo_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("no port") << QStringList{"--send", "job.gcode"};
        QTest::newRow("no file") << QStringList{"--send", "", "--port", "/dev/ttyUSB0"};
        QTest::newRow("timeout not a number") << QStringList{"--send", "job.gcode", "--port", "p", "--timeout", "soon"};
        QTest::newRow("timeout zero") << QStringList{"--send", "job.gcode", "--port", "p", "--timeout", "0"};
        QTest::newRow("timeout infinite") << QStringList{"--send", "job.gcode", "--port", "p", "--timeout", "inf"};
        QTest::newRow("extra input") << QStringList{"--send", "job.gcode", "--port", "p", "other.gcode"};
        QTest::newRow("unknown option") << QStringList{"--send", "job.gcode", "--port", "p", "--speed", "3"};
        QTest::newRow("port twice") << QStringList{"--send", "job.gcode", "--port", "p", "--port", "q"};
    }

    void badCommandLineExitsTwo()
    {
        QFETCH(QStringList, options);
        QCOMPARE(Send(options), 2);
        QVERIFY(errText.startsWith(QStringLiteral("kestrova: ")));
        QVERIFY(errText.endsWith(QStringLiteral("Try 'kestrova --help'.\n")));
    }
};

QTEST_MAIN(SendCommandTest)
#include "test_sendcommand.moc"
