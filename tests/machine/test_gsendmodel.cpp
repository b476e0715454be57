// The G-code file reader: what opening a job measures and announces, and the
// command lines NextCommand hands out, the file's last one included.
#include "machine/gsendmodel.h"
#include "machinetestsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class GSendModelTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    static void WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QStringList AllCommands(GSendModel &reader, int limit = 100)
    {
        QStringList commands;
        do
            commands << reader.NextCommand();
        while (commands.last() != QLatin1String("end") && commands.size() < limit);
        return commands;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false")); }

    void openJobMeasures_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("commands");
        QTest::addColumn<QRectF>("bounds");
        const QRectF nothing(99999, 99999, -2 * 99999, -2 * 99999);
        QTest::newRow("three lines") << QByteArray("G90\nG1 X10 Y10\nG1 X20 Y5\n") << 3 << QRectF(10, 5, 10, 5);
        QTest::newRow("G0 moves count too") << QByteArray("G0 X4 Y6\nG0 X8 Y1") << 2 << QRectF(4, 1, 4, 5);
        QTest::newRow("letters w d s before X") << QByteArray("G1 s X1 Y2\nG1 wd X3 Y4\n") << 2 << QRectF(1, 2, 2, 2);
        QTest::newRow("feed before X takes no part")
            << QByteArray("G1 F1000 X10 Y10\nG1 X2.5 Y3\n") << 2 << QRectF(2.5, 3, 0, 0);
        QTest::newRow("negative coordinate takes no part")
            << QByteArray("G1 X-5 Y2\nG1 X1 Y1\n") << 2 << QRectF(1, 1, 0, 0);
        QTest::newRow("only G at line start counts")
            << QByteArray(" G1 X1 Y1\ng1 X9 Y9\nM3 G1 X2 Y3\n") << 0 << QRectF(1, 1, 1, 2);
        QTest::newRow("no move") << QByteArray("M106 S255\n;TIME: 12\n\n") << 0 << nothing;
        QTest::newRow("CR LF line ends") << QByteArray("G1 X1 Y1\r\nG1 X3 Y4\r\n") << 2 << QRectF(1, 1, 2, 3);
    }

    void openJobMeasures()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, commands);
        QFETCH(QRectF, bounds);
        WriteFile(QStringLiteral("job.gcode"), file);
        GSendModel reader;
        reader.OpenJob(QStringLiteral("job.gcode"));
        QCOMPARE(reader.CommandCount(), commands);
        QCOMPARE(reader.JobBounds(), bounds);
    }

    // The time left of a job comes from its ";TIME:" comment, or else from the
    // motion model, as an export or `--estimate` times the file.
    void openJobEstimatesItsTime_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("seconds");
        QTest::newRow("comment wins") << QByteArray(";TIME: 12\nG1 X100 F3000\n") << 12;
        // 100 mm at 50 mm/s, 500 mm/s²: 2 s plus 0.1 s of speeding up and slowing down.
        QTest::newRow("motion model") << QByteArray("G1 X100 F3000\n") << 2;
        QTest::newRow("slow feed") << QByteArray("G1 X100 F600\nG1 X0\n") << 20;
        QTest::newRow("no moves") << QByteArray("M107\n") << 0;
    }

    void openJobEstimatesItsTime()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, seconds);
        WriteFile(QStringLiteral("job.gcode"), file);
        GSendModel reader;
        reader.OpenJob(QStringLiteral("job.gcode"));
        QCOMPARE(reader.EstimatedSeconds(), seconds);
    }

    void openJobAnnouncesEveryLineAndRewinds()
    {
        WriteFile(QStringLiteral("job.gcode"), ";start\n\nG1 X1 Y1 ; first\r\nM109 S200\nG1 X2 Y2");
        GSendModel reader;
        QSignalSpy lines(&reader, &GSendModel::SigWrite);
        reader.OpenJob(QStringLiteral("job.gcode"));
        QStringList announced;
        for (const QList<QVariant> &args : lines)
            announced << args[0].toString();
        QCOMPARE(announced, (QStringList{";start", "", "G1 X1 Y1 ; first", "M109 S200", "G1 X2 Y2"}));
        QCOMPARE(reader.NextCommand(), QStringLiteral("G1 X1 Y1 \n"));
    }

    void nextCommandHandsOutEveryCommandLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("comment file") << QByteArray("G1 X1 ; move\nG1 X2\nG1 X3\n")
                                      << QStringList{"G1 X1 \n", "G1 X2\n", "G1 X3\n", "end"};
        QTest::newRow("no line end at the end") << QByteArray("G1 X1 ; move\nG1 X2\nG1 X3")
                                                << QStringList{"G1 X1 \n", "G1 X2\n", "G1 X3\n", "end"};
        QTest::newRow("one line") << QByteArray("G28\n") << QStringList{"G28\n", "end"};
        QTest::newRow("comments, blanks and M109 skipped")
            << QByteArray(";start\n\nM109 S200\nG28\n;mid\nM106 S9\n; tail\n\n")
            << QStringList{"G28\n", "M106 S9\n", "end"};
        QTest::newRow("cut at the last semicolon")
            << QByteArray("G1 X1 ;a;b\n") << QStringList{"G1 X1 ;a\n", "end"};
        QTest::newRow("spaces only are a line") << QByteArray("  \nG1\n") << QStringList{"  \n", "G1\n", "end"};
        QTest::newRow("empty file") << QByteArray() << QStringList{"end"};
        QTest::newRow("comments only") << QByteArray(";a\n;b\n") << QStringList{"end"};
    }

    void nextCommandHandsOutEveryCommandLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, commands);
        WriteFile(QStringLiteral("job.gcode"), file);
        GSendModel reader;
        reader.OpenJob(QStringLiteral("job.gcode"));
        QCOMPARE(AllCommands(reader), commands);
        QCOMPARE(reader.NextCommand(), QStringLiteral("end"));
        QCOMPARE(reader.CurrentCommand(), QStringLiteral("end"));
    }

    void missingFileReadsAsEmpty()
    {
        GSendModel reader;
        reader.OpenJob(QStringLiteral("missing.gcode"));
        QCOMPARE(reader.CommandCount(), 0);
        QCOMPARE(reader.EstimatedSeconds(), -1);
        QCOMPARE(reader.JobBounds(), QRectF(99999, 99999, -2 * 99999, -2 * 99999));
        QCOMPARE(reader.NextCommand(), QStringLiteral("end"));
    }

    void reopeningStartsFromTheFirstLine()
    {
        WriteFile(QStringLiteral("a.gcode"), "G1 X1\nG1 X2\nG1 X3\n");
        WriteFile(QStringLiteral("b.gcode"), "G1 Y1\n");
        GSendModel reader;
        reader.OpenJob(QStringLiteral("a.gcode"));
        QCOMPARE(reader.NextCommand(), QStringLiteral("G1 X1\n"));
        reader.OpenJob(QStringLiteral("b.gcode"));
        QCOMPARE(AllCommands(reader), (QStringList{"G1 Y1\n", "end"}));
        reader.OpenJob(QStringLiteral("a.gcode"));
        QCOMPARE(AllCommands(reader), (QStringList{"G1 X1\n", "G1 X2\n", "G1 X3\n", "end"}));
        reader.OpenJob(QStringLiteral("missing.gcode"));
        QCOMPARE(reader.NextCommand(), QStringLiteral("end"));
    }

    void resetForgetsCommandAndCount()
    {
        WriteFile(QStringLiteral("job.gcode"), "G1 X1\nG1 X2\n");
        GSendModel reader;
        reader.OpenJob(QStringLiteral("job.gcode"));
        reader.NextCommand();
        reader.ResetReader();
        QCOMPARE(reader.CurrentCommand(), QString());
        QCOMPARE(reader.CommandCount(), 0);
        QCOMPARE(reader.NextCommand(), QStringLiteral("G1 X2\n"));
    }
};

QTEST_GUILESS_MAIN(GSendModelTest)
#include "test_gsendmodel.moc"
