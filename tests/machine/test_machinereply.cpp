// Which reply lines answer a command, and what the answer says once the
// noise before it is dropped; grbl's other lines, its status reports, and its
// codes in words.
#include "machine/grblmessages.h"
#include "machine/machinereply.h"
#include "machine/machinestatus.h"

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

    void classifyGrbl_data()
    {
        using MachineReply::Kind;
        QTest::addColumn<QString>("line");
        QTest::addColumn<MachineReply::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("ok") << "ok" << Kind::Ok << "ok" << -1;
        QTest::newRow("error with its code") << "error:22" << Kind::Error << "error:22" << 22;
        QTest::newRow("noise before an error") << "\u00fferror:9\r" << Kind::Error << "error:9" << 9;
        QTest::newRow("alarm") << "ALARM:1" << Kind::Alarm << "ALARM:1" << 1;
        QTest::newRow("status") << "<Idle|MPos:0.000,0.000,0.000|FS:0,0>" << Kind::Status
                                << "<Idle|MPos:0.000,0.000,0.000|FS:0,0>" << -1;
        QTest::newRow("status after noise") << "#~<Hold:0|MPos:1,2,3|FS:0,0>" << Kind::Status
                                            << "<Hold:0|MPos:1,2,3|FS:0,0>" << -1;
        QTest::newRow("start-up line") << "Grbl 1.1h ['$' for help]" << Kind::Reset << "Grbl 1.1h ['$' for help]" << -1;
        QTest::newRow("unlock asked") << "[MSG:'$H'|'$X' to unlock]" << Kind::UnlockAsked
                                      << "[MSG:'$H'|'$X' to unlock]" << -1;
        QTest::newRow("other message") << "[MSG:Caution: Unlocked]" << Kind::None << "" << -1;
        QTest::newRow("setting") << "$32=1" << Kind::Setting << "$32=1" << 32;
        QTest::newRow("version") << "[VER:1.1h.20190830:]" << Kind::Info << "[VER:1.1h.20190830:]" << -1;
        QTest::newRow("options") << "[OPT:V,15,128]" << Kind::Info << "[OPT:V,15,128]" << -1;
        QTest::newRow("empty") << "" << Kind::None << "" << -1;
    }

    void classifyGrbl()
    {
        QFETCH(QString, line);
        QFETCH(MachineReply::Kind, kind);
        QFETCH(QString, text);
        QFETCH(int, code);
        const MachineReply::Reply reply = MachineReply::ClassifyGrbl(line);
        QCOMPARE(reply.kind, kind);
        QCOMPARE(reply.text, text);
        QCOMPARE(reply.code, code);
    }

    // Work positions from MPos less the last WCO (kept between reports), or
    // from WPos; a text that is no report changes nothing.
    void statusReports()
    {
        MachineStatus s;
        QVERIFY(MachineStatus::Parse(QStringLiteral("<Run|MPos:10.000,20.500,-1.000|FS:1200,300|WCO:2.000,0.500,0.000>"),
                                     s, s));
        QCOMPARE(s.state, QStringLiteral("Run"));
        QCOMPARE(s.WorkX(), 8.0);
        QCOMPARE(s.WorkY(), 20.0);
        QCOMPARE(s.WorkZ(), -1.0);
        QCOMPARE(s.feed, 1200.0);
        QCOMPARE(s.spindle, 300.0);
        QVERIFY(MachineStatus::Parse(QStringLiteral("<Hold:0|MPos:12.000,20.500,-1.000|FS:0,0|Ov:100,100,100>"), s, s));
        QVERIFY(s.HoldComplete());
        QCOMPARE(s.WorkX(), 10.0);
        QVERIFY(MachineStatus::Parse(QStringLiteral("<Hold:1|WPos:1.000,2.000,3.000|F:500>"), s, s));
        QVERIFY(!s.HoldComplete());
        QCOMPARE(s.WorkX(), 1.0);
        QCOMPARE(s.feed, 500.0);
        QVERIFY(MachineStatus::Parse(QStringLiteral("<Alarm|MPos:0,0,0|FS:0,0>"), s, s));
        QVERIFY(s.IsAlarm());
        QVERIFY(!MachineStatus::Parse(QStringLiteral("<Idle|MPos:x,0,0>"), s, s));
        QVERIFY(!MachineStatus::Parse(QStringLiteral("ok"), s, s));
        QVERIFY(s.IsAlarm());
    }

    void grblCodesInWords()
    {
        QCOMPARE(GrblMessages::ErrorText(22), QStringLiteral("no feed rate is set (an F word is missing or 0)"));
        QVERIFY(GrblMessages::AlarmText(1).contains(QStringLiteral("limit switch")));
        QVERIFY(GrblMessages::AlarmText(3).contains(QStringLiteral("position is probably lost")));
        QVERIFY(GrblMessages::ErrorText(99).contains(QStringLiteral("99")));
        QVERIFY(GrblMessages::AlarmText(0).contains(QStringLiteral("0")));
        for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9})
            QVERIFY(!GrblMessages::AlarmText(code).contains(QStringLiteral("does not know")));
        for (int code = 1; code <= 38; ++code) {
            if (code < 18 || code > 19)
                QVERIFY2(!GrblMessages::ErrorText(code).contains(QStringLiteral("does not know")), qPrintable(QString::number(code)));
        }
    }
};

QTEST_GUILESS_MAIN(MachineReplyTest)
#include "test_machinereply.moc"
