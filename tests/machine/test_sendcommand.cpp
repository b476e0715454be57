// `kestrova --send FILE --port DEVICE` against the pseudo-terminal stand-in:
// exit statuses and summary lines for a clean job, error answers with each
// --on-error, a silent and a vanishing controller, Ctrl-C, SIGTERM and SIGHUP,
// and bad command lines; with grbl an alarm, a file for the other dialect, a
// laser job while laser mode is off, and a send that returns only once the
// machine has stopped moving.
#include "app/headlesssend.h"
#include "common/machineconfig.h"
#include "machinetestsupport.h"
#include "ptymachine.h"

#include <QElapsedTimer>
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
        QTRY_COMPARE(machine->Lines(), QStringList({"G90", "G21"}) + moves + QStringList{"G90"});
        QVERIFY2(errText.contains(QStringLiteral("Sent 300 of 300 lines, 300 answered (100%)")), qPrintable(errText));
        QVERIFY(errText.contains(QStringLiteral("about 0:00 left")));
        QVERIFY(errText.endsWith(QStringLiteral("; every line was answered ok.\n")));
    }

    // The error's line and words on standard error, exit 1; pause (the
    // default: nobody can answer) and stop end the job with the laser off,
    // continue runs it to its end.
    void errorAnswersExitOne_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("toTheEnd");
        const QString stopped = QStringLiteral("kestrova: The machine answered error:20 to line 8 of the job: ")
                                + JobLine(7) + QStringLiteral("; the job is stopped and the laser is off.\n");
        QTest::newRow("default: pause") << QStringList() << stopped << false;
        QTest::newRow("pause") << QStringList{"--on-error", "pause"} << stopped << false;
        QTest::newRow("stop") << QStringList{"--on-error", "stop"} << stopped << false;
        QTest::newRow("continue") << QStringList{"--on-error", "continue"}
                                  << QStringLiteral("; the job finished with 1 error.\n") << true;
    }

    void errorAnswersExitOne()
    {
        QFETCH(QStringList, choice);
        QFETCH(QString, summary);
        QFETCH(bool, toTheEnd);
        MachineResponder::Options options;
        options.fails = [](const QByteArray &line) { return line == JobLine(7).toLatin1(); };
        StartMachine(options);
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 20);
        QCOMPARE(Send(QStringList{"--send", "job.gcode", "--port", pty->HostPath()} + choice), 1);
        QVERIFY2(errText.endsWith(summary), qPrintable(errText));
        QTRY_VERIFY(machine->Lines().size() >= 10);
        const QStringList lines = machine->Lines();
        if (toTheEnd) {
            QCOMPARE(lines, QStringList({"G90", "G21"}) + moves + QStringList{"G90"});
            QVERIFY(errText.startsWith(QStringLiteral("kestrova: The machine answered error:20 to line 8")));
        } else {
            QCOMPARE(errText.count(QLatin1Char('\n')), 1);
            QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("M5")));
            QVERIFY(machine->LineCount() < moves.size());
        }
    }

    // The message names the last line the machine answered, or that it
    // answered none.
    void silentMachineTimesOutWithTheLaserOff_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("words");
        QTest::newRow("silent from the start") << 0 << "did not answer within 0.3 s, not even the job's first line";
        QTest::newRow("silent after the first job line")  // "G90", "G21" and one job line
            << 3 << "did not answer within 0.3 s after line 1";
        QTest::newRow("silent after four job lines") << 6 << "did not answer within 0.3 s after line 4";
    }

    void silentMachineTimesOutWithTheLaserOff()
    {
        QFETCH(int, answered);
        QFETCH(QString, words);
        MachineResponder::Options options;
        options.answerLines = answered;
        StartMachine(options);
        WriteJob(QStringLiteral("job.gcode"), 20);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath(), "--timeout", "0.3"}), 1);
        QVERIFY2(errText.contains(words), qPrintable(errText));
        QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("M5")));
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

    // Ctrl-C, SIGTERM and SIGHUP: the laser off (M107, M5), then the port closed.
    void signalSwitchesTheLaserOffAndCloses_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ctrl-C") << SIGINT << "Ctrl-C";
        QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
        QTest::newRow("SIGHUP") << SIGHUP << "SIGHUP";
    }

    void signalSwitchesTheLaserOffAndCloses()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        MachineResponder::Options slow;
        slow.workMicroseconds = 1000;
        StartMachine(slow);
        WriteJob(QStringLiteral("job.gcode"), 5000);
        QTimer raise;
        raise.setInterval(5);
        connect(&raise, &QTimer::timeout, [&] {
            if (machine->LineCount() > 20) {
                raise.stop();
                std::raise(signal);
            }
        });
        raise.start();
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}), 1);
        QVERIFY2(errText.contains(QStringLiteral("Stopped by %1 after").arg(name)), qPrintable(errText));
        QTRY_VERIFY(machine->Lines().endsWith(QStringLiteral("M5")));
        const QStringList lines = machine->Lines();
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"M107", "M5"}));
        QVERIFY(lines.size() < 5000);
        QTest::qWait(200);
        QCOMPARE(machine->LineCount(), lines.size());
    }

    // grbl: an alarm mid-job, a file for the house format, and a laser job
    // while laser mode is off end with exit 1 and the reason; no further line
    // of the job goes out.
    void grblRefusalsAndAlarmExitOne_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("alarmAfter");
        QTest::addColumn<int>("laserMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("alarm") << QByteArray("G21\n") << 30 << 1
                               << "kestrova: The machine raised ALARM:1: a limit switch was hit";
        QTest::newRow("house file") << QByteArray("G21\nM106 S5 \n") << -1 << 1
                                    << "kestrova: job.gcode is written for the dialect specified (line 2: M106 S5)";
        QTest::newRow("laser mode off") << QByteArray("G21\nM4 S0\n") << -1 << 0
                                        << "kestrova: job.gcode is a laser job, but grbl's laser mode is off ($32=0)";
    }

    void grblRefusalsAndAlarmExitOne()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, alarmAfter);
        QFETCH(int, laserMode);
        QFETCH(QString, message);
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineResponder::Options options;
        options.grblRealtime = true;
        options.alarmAfterLines = alarmAfter;
        options.laserMode = laserMode;
        StartMachine(options);
        QFile f(QStringLiteral("job.gcode"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(header);
        for (int i = 0; i < 500; ++i)
            f.write((JobLine(i) + QLatin1Char('\n')).toLatin1());
        f.close();
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}), 1);
        QVERIFY2(errText.startsWith(message), qPrintable(errText));
        QStringList lines = machine->Lines();
        lines.removeAll(QStringLiteral("$$"));
        lines.removeAll(QStringLiteral("$I"));
        QVERIFY2(lines.size() <= std::max(0, alarmAfter) + 1, qPrintable(lines.join(QLatin1Char(' '))));
    }

    // The last "ok" comes while grbl still moves: --send returns once grbl
    // reports Idle, and its last progress line says so.
    void grblSendReturnsWhenTheMachineIsIdle()
    {
        MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
        MachineResponder::Options options;
        options.grblRealtime = true;
        options.movesMicroseconds = 700000;
        StartMachine(options);
        WriteJob(QStringLiteral("job.gcode"), 5);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath()}, true), 0);
        const QString last = errText.section(QLatin1Char('\r'), -1);
        QVERIFY2(last.contains(QStringLiteral("Idle X0.20 Y4.00 F0 | Sent 5 of 5 lines, 5 answered (100%)")),
                 qPrintable(errText));
    }

    // --from-line N: the lead-in, then lines N to the end; a line beyond the
    // file's end is refused before anything goes out.
    void fromLineResumes()
    {
        StartMachine();
        const QStringList moves = WriteJob(QStringLiteral("job.gcode"), 10);
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath(), "--from-line", "6"}), 0);
        QTRY_COMPARE(machine->Lines(), QStringList({"G90", "G21", "M107", "G0 X0.2 Y4", "G1 F1200"}) + moves.mid(5)
                                           + QStringList{"G90"});
        QCOMPARE(Send({"--send", "job.gcode", "--port", pty->HostPath(), "--from-line", "40"}), 1);
        QVERIFY2(errText.startsWith(QStringLiteral("kestrova: job.gcode has no line 40: it has 11 lines.")),
                 qPrintable(errText));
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
        QTest::newRow("on-error unknown") << QStringList{"--send", "job.gcode", "--port", "p", "--on-error", "ask"};
        QTest::newRow("from-line 0") << QStringList{"--send", "job.gcode", "--port", "p", "--from-line", "0"};
        QTest::newRow("from-line not a number") << QStringList{"--send", "job.gcode", "--port", "p", "--from-line", "x"};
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
