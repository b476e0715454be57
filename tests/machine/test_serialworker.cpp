// The serial worker on a thread of its own, against a pseudo-terminal pair:
// bytes on the wire, the open/close toggle and its line settings, the port
// scan, and how replies are gathered into texts and split into lines.
#include "ptymachine.h"
#include "threadhandoff.h"
#include "machine/zrvtserialport.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The worker as the port panel runs it: moved to its own thread, init() called
// before the thread starts. What it emits is collected on the test's thread.
class WorkerOnThread {
public:
    WorkerOnThread() : worker(new ZRVTserialport)
    {
        QObject::connect(worker, &ZRVTserialport::SigConnected, &receiver,
                         [this](bool open) { states << open; });
        QObject::connect(worker, &ZRVTserialport::SigResponseUart, &receiver,
                         [this](const QString &text) { texts << text; });
        QObject::connect(worker, &ZRVTserialport::SigResponseLine, &receiver,
                         [this](const QString &line) { lines << line; });
        QObject::connect(worker, &ZRVTserialport::SigResponseQStringList, &receiver,
                         [this](const QStringList &names) { scans << names; });
        // When the worker emits, measured on its own thread, so a busy test
        // thread does not blur the times.
        clock.start();
        QObject::connect(worker, &ZRVTserialport::SigResponseLine, worker,
                         [this] { lineEmittedMs = clock.elapsed(); }, Qt::DirectConnection);
        QObject::connect(worker, &ZRVTserialport::SigResponseUart, worker,
                         [this] { textEmittedMs = clock.elapsed(); }, Qt::DirectConnection);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        worker->moveToThread(&thread);
        worker->init();
        thread.start();
    }

    ~WorkerOnThread()
    {
        thread.quit();
        thread.wait();
    }

    template <typename F> void Run(F call)
    {
        const HandedOver carried;
        QMetaObject::invokeMethod(worker, call, Qt::QueuedConnection);
    }

    void Connect(const QString &name) { Run([w = worker, name] { w->SlotConnect(name); }); }
    void Write(const QString &text) { Run([w = worker, text] { w->SlotWritePort(text); }); }
    void Rescan() { Run([w = worker] { w->SlotUpdata(); }); }

    // Reads the worker's port on the worker's thread.
    template <typename F> void InspectPort(F inspect)
    {
        QSerialPort *port = worker->findChild<QSerialPort *>();
        QMetaObject::invokeMethod(worker, [&] {
            const HandedOver results;
            inspect(*port);
        }, Qt::BlockingQueuedConnection);
    }

    QObject receiver;
    QList<bool> states;
    QStringList texts;
    QStringList lines;
    QList<QStringList> scans;
    QElapsedTimer clock;
    std::atomic<qint64> lineEmittedMs{-1};
    std::atomic<qint64> textEmittedMs{-1};

private:
    QThread thread;
    ZRVTserialport *worker;
};

} // namespace

class SerialWorkerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MachineResponder> machine;
    std::unique_ptr<WorkerOnThread> link;

    void OpenLink(MachineResponder::Options options)
    {
        machine = std::make_unique<MachineResponder>(pty->MachinePath(), options);
        QVERIFY(machine->IsOpen());
        link = std::make_unique<WorkerOnThread>();
        link->Connect(pty->HostPath());
        QTRY_COMPARE(link->states, QList<bool>{true});
    }

    static MachineResponder::Options Silent()
    {
        MachineResponder::Options options;
        options.answer = false;
        return options;
    }

private slots:
    void init()
    {
        // No test scans the system's own serial ports.
        ZRVTserialport::SetPortLister([] { return QStringList(); });
        pty = std::make_unique<PtyPair>();
        QVERIFY2(pty->IsReady(), "socat did not make the pseudo-terminal pair");
    }

    void cleanup()
    {
        link.reset();
        machine.reset();
        pty.reset();
        ZRVTserialport::SetPortLister({});
    }

    void eachCommandIsOneLatin1Line_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("plain") << "G28 X Y" << QByteArray("G28 X Y\n");
        QTest::newRow("ends in a line feed") << "G90 \n" << QByteArray("G90 \n\n");
        QTest::newRow("empty") << "" << QByteArray("\n");
        QTest::newRow("Latin-1 letter") << QStringLiteral("M117 caf\u00e9") << QByteArray("M117 caf\xe9\n");
        QTest::newRow("outside Latin-1") << QStringLiteral("M117 \u6e29\u5ea6") << QByteArray("M117 ??\n");
    }

    void eachCommandIsOneLatin1Line()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, wire);
        OpenLink(Silent());
        link->Write(command);
        link->Write(QStringLiteral("M2"));
        QTRY_COMPARE(machine->Received(), wire + "M2\n");
    }

    void toggleOpensThenCloses()
    {
        OpenLink(Silent());
        bool open = false;
        qint32 inRate = 0, outRate = 0;
        QSerialPort::DataBits dataBits{};
        QSerialPort::Parity parity{};
        QSerialPort::StopBits stopBits{};
        QSerialPort::FlowControl flow{};
        link->InspectPort([&](QSerialPort &port) {
            open = port.isOpen();
            inRate = port.baudRate(QSerialPort::Input);
            outRate = port.baudRate(QSerialPort::Output);
            dataBits = port.dataBits();
            parity = port.parity();
            stopBits = port.stopBits();
            flow = port.flowControl();
        });
        QVERIFY(open);
        QCOMPARE(inRate, 115200);
        QCOMPARE(outRate, 115200);
        QCOMPARE(dataBits, QSerialPort::Data8);
        QCOMPARE(parity, QSerialPort::NoParity);
        QCOMPARE(stopBits, QSerialPort::OneStop);
        QCOMPARE(flow, QSerialPort::NoFlowControl);
        link->Connect(pty->HostPath());
        QTRY_COMPARE(link->states, (QList<bool>{true, false}));
        link->InspectPort([&](QSerialPort &port) { open = port.isOpen(); });
        QVERIFY(!open);

        // Closed: a write sends nothing.
        link->Write(QStringLiteral("G1 X1"));
        link->Connect(pty->HostPath());
        QTRY_COMPARE(link->states, (QList<bool>{true, false, true}));
        link->Write(QStringLiteral("G1 X2"));
        QTRY_COMPARE(machine->Received(), QByteArray("G1 X2\n"));
    }

    void portThatDoesNotOpenStaysClosed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << QString();
        QTest::newRow("no such port") << QStringLiteral("/nonexistent/ttyKestrova");
    }

    void portThatDoesNotOpenStaysClosed()
    {
        QFETCH(QString, name);
        WorkerOnThread worker;
        worker.Connect(name);
        QTRY_COMPARE(worker.states, QList<bool>{false});
        // Still closed, so the next toggle tries to open again.
        worker.Connect(name);
        QTRY_COMPARE(worker.states, (QList<bool>{false, false}));
    }

    void scanListsOnlyPortsThatOpen()
    {
        SparePty spare;
        QVERIFY(!spare.Path().isEmpty());
        const QString host = pty->HostPath();
        ZRVTserialport::SetPortLister([&] {
            return QStringList{spare.Path(), host, QStringLiteral("/nonexistent/ttyKestrova")};
        });
        WorkerOnThread worker;
        // init() ran on this thread, so its list is here already.
        QCOMPARE(worker.scans, (QList<QStringList>{{spare.Path(), host}}));

        worker.Connect(host);
        QTRY_COMPARE(worker.states, QList<bool>{true});
        worker.Rescan();
        QTRY_COMPARE(worker.scans.size(), 2);
        QCOMPARE(worker.scans.last(), QStringList{spare.Path()});

        worker.Connect(host);
        worker.Rescan();
        QTRY_COMPARE(worker.scans.size(), 3);
        QCOMPARE(worker.scans.last(), (QStringList{spare.Path(), host}));
    }

    void noPortsGiveAnEmptyList()
    {
        WorkerOnThread worker;
        QCOMPARE(worker.scans, QList<QStringList>{QStringList()});
    }

    void repliesWithinOneSecondArriveAsOneText()
    {
        OpenLink(Silent());
        machine->Send("ok\n");
        QTest::qWait(200);
        machine->Send("ok\n");
        QTRY_COMPARE(link->texts, QStringList{QStringLiteral("ok\nok\n")});
        QTest::qWait(1200);
        QCOMPARE(link->texts.size(), 1);
    }

    void aLoneReplyWaitsOneSecondButItsLineDoesNot()
    {
        OpenLink(Silent());
        machine->Send("ok\n");
        QTRY_COMPARE(link->lines, QStringList{QStringLiteral("ok")});
        QTRY_COMPARE(link->texts, QStringList{QStringLiteral("ok\n")});
        // The line went out when the bytes came; the text a second later.
        const qint64 waited = link->textEmittedMs - link->lineEmittedMs;
        QVERIFY2(link->lineEmittedMs >= 0 && waited >= 990, qPrintable(QString::number(waited)));
    }

    void replyLinesAreSplitAndDecoded()
    {
        OpenLink(Silent());
        machine->Send("o");
        QTest::qWait(50);
        machine->Send("k\r\nerror:2");
        QTest::qWait(50);
        machine->Send("0\n\xe6\xb8\xa9\xe5\xba\xa6 25\n");
        QTRY_COMPARE(link->lines, (QStringList{QStringLiteral("ok"), QStringLiteral("error:20"),
                                               QStringLiteral("\u6e29\u5ea6 25")}));
        QTRY_COMPARE(link->texts.join(QString()),
                     QStringLiteral("ok\r\nerror:20\n\u6e29\u5ea6 25\n"));
    }
};

QTEST_GUILESS_MAIN(SerialWorkerTest)
#include "test_serialworker.moc"
