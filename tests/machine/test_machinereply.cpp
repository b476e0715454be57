// Which reply lines answer a command, and what the answer says once the
// noise before it is dropped.
#include "machine/machinereply.h"

#include <QtTest>

Q_DECLARE_METATYPE(MachineReply::Kind)

class MachineReplyTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data()
    {
        using MachineReply::Kind;
        QTest::addColumn<QString>("line");
        QTest::addColumn<MachineReply::Kind>("kind");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ok") << "ok" << Kind::Ok << "ok";
        QTest::newRow("upper case") << "OK" << Kind::Ok << "ok";
        QTest::newRow("trailing CR and spaces") << "ok \r" << Kind::Ok << "ok";
        QTest::newRow("noise before") << "#%&x7ok" << Kind::Ok << "ok";
        QTest::newRow("NULs before and after") << QString::fromLatin1("\0\0ok\0", 5) << Kind::Ok << "ok";
        QTest::newRow("grbl error") << "error:20" << Kind::Error << "error:20";
        QTest::newRow("noise before an error") << "\u00ff\u00feerror:9" << Kind::Error << "error:9";
        QTest::newRow("Marlin error") << "Error:Printer halted" << Kind::Error << "Error:Printer halted";
        QTest::newRow("noise holding error, ending ok") << "error#ok" << Kind::Ok << "ok";
        QTest::newRow("status report") << "<Idle|MPos:0.000,0.000,0.000|FS:0,0>" << Kind::None << "";
        QTest::newRow("start-up line") << "Grbl 1.1h ['$' for help]" << Kind::None << "";
        QTest::newRow("message") << "[MSG:Caution: Unlocked]" << Kind::None << "";
        QTest::newRow("alarm") << "ALARM:1" << Kind::None << "";
        QTest::newRow("empty") << "" << Kind::None << "";
        QTest::newRow("ok inside a word only") << "okay" << Kind::None << "";
    }

    void classify()
    {
        QFETCH(QString, line);
        QFETCH(MachineReply::Kind, kind);
        QFETCH(QString, answer);
        const MachineReply::Reply reply = MachineReply::Classify(line);
        QCOMPARE(reply.kind, kind);
        QCOMPARE(reply.text, answer);
    }
};

QTEST_GUILESS_MAIN(MachineReplyTest)
#include "test_machinereply.moc"
