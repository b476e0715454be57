// The port chooser panel: its form and texts, the combo box filled during
// construction, rescan, the connect toggle (against a pseudo-terminal pair), a
// typed port and the port remembered, the notice for commands while not
// connected and for a port that does not open.
#include "common/machineconfig.h"
#include "machine/cpserialport.h"
#include "machinetestsupport.h"
#include "ptymachine.h"
#include "machine/zrvtserialport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
const QString kNotConnected = QStringLiteral("Not connected to the machine: choose its port and press Connect.");
} // namespace

class PortPanelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<NoticeRecorder> prompts;

    template <typename T> static T *child(CPSerialPort &panel, const char *name)
    {
        T *found = panel.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget named %s", name);
        return found;
    }

    static QStringList ComboItems(CPSerialPort &panel)
    {
        auto *combo = child<QComboBox>(panel, "portCombo");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    static void ListPorts(const QStringList &names)
    {
        ZRVTserialport::SetPortLister([names] { return names; });
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkingFolder>();
        QVERIFY(work->isValid());
        prompts = std::make_unique<NoticeRecorder>();
        ListPorts({});
    }

    void cleanup()
    {
        prompts.reset();
        ZRVTserialport::SetPortLister({});
        work.reset();
    }

    // A port the system does not list (here a pseudo-terminal's path) is typed
    // and connected to; it is remembered and comes first next time, and a
    // rescan keeps it chosen.
    void typedPortConnectsAndIsRemembered()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        MachineResponder machine(pty.MachinePath());
        SparePty listed;
        ListPorts({listed.Path()});
        {
            CPSerialPort panel(nullptr);
            QCOMPARE(ComboItems(panel), QStringList{listed.Path()});
            auto *combo = child<QComboBox>(panel, "portCombo");
            combo->setEditText(QStringLiteral("  ") + pty.HostPath());
            QCOMPARE(panel.PortName(), pty.HostPath());
            QSignalSpy opened(&panel, &CPSerialPort::Sig_portOpened);
            QTest::mouseClick(child<QPushButton>(panel, "btnConnect"), Qt::LeftButton);
            QVERIFY(opened.wait(10000));
            panel.WritePort(QStringLiteral("G0 X1"));
            QTRY_COMPARE(machine.Lines(), QStringList{"G0 X1"});
            QCOMPARE(MachineConfig::Load().port, pty.HostPath());
        }
        CPSerialPort again(nullptr);
        QCOMPARE(ComboItems(again), (QStringList{pty.HostPath(), listed.Path()}));
        QCOMPARE(again.PortName(), pty.HostPath());
        QTest::mouseClick(child<QPushButton>(again, "updateUart"), Qt::LeftButton);
        QTRY_COMPARE(ComboItems(again), (QStringList{pty.HostPath(), listed.Path()}));
        QCOMPARE(again.PortName(), pty.HostPath());
        QVERIFY(prompts->notices.isEmpty());
    }

    void formAndTexts()
    {
        CPSerialPort panel(nullptr);
        QCOMPARE(panel.objectName(), QStringLiteral("CPSerialPort"));
        QCOMPARE(panel.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(panel.size(), QSize(382, 54));
        auto *layout = qobject_cast<QHBoxLayout *>(panel.layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QStringLiteral("horizontalLayout"));
        QCOMPARE(layout->spacing(), 2);
        QCOMPARE(layout->contentsMargins(), QMargins(2, 2, 2, 2));
        const QStringList order = {"label", "portCombo", "btnConnect", "updateUart"};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(layout->itemAt(i)->widget()->objectName(), order[i]);

        auto *label = child<QLabel>(panel, "label");
        QCOMPARE(label->text(), QStringLiteral("选择端口:"));
        QCOMPARE(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(label->alignment() & (Qt::AlignLeft | Qt::AlignVCenter), Qt::AlignLeft | Qt::AlignVCenter);
        auto *combo = child<QComboBox>(panel, "portCombo");
        QCOMPARE(combo->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(combo->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // No fixed minimum widths: layouts keep the room the texts need.
        QCOMPARE(combo->minimumSize(), QSize(0, 0));
        QCOMPARE(combo->sizeAdjustPolicy(), QComboBox::AdjustToContents);
        QCOMPARE(child<QPushButton>(panel, "btnConnect")->text(), QStringLiteral("连接"));
        QCOMPARE(child<QPushButton>(panel, "updateUart")->text(), QStringLiteral("更新"));
        QCOMPARE(child<QPushButton>(panel, "updateUart")->minimumSize(), QSize(0, 0));
        for (const char *name : {"btnConnect", "updateUart"})
            QCOMPARE(child<QWidget>(panel, name)->focusPolicy(), Qt::NoFocus);
        // The port can be typed.
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->focusPolicy(), Qt::ClickFocus);
    }

    void comboIsFilledDuringConstructionAndByRescan()
    {
        SparePty first, second;
        ListPorts({first.Path(), QStringLiteral("/nonexistent/ttyKestrova"), second.Path()});
        CPSerialPort panel(nullptr);
        QCOMPARE(ComboItems(panel), (QStringList{first.Path(), second.Path()}));
        QCOMPARE(child<QComboBox>(panel, "portCombo")->currentIndex(), 0);

        QTest::mouseClick(child<QPushButton>(panel, "updateUart"), Qt::LeftButton);
        QVERIFY(ComboItems(panel).isEmpty());
        QTRY_COMPARE(ComboItems(panel), (QStringList{first.Path(), second.Path()}));
        QTest::qWait(100);
        QCOMPARE(ComboItems(panel).size(), 2);
    }

    void writeWhileNotConnectedShowsNoticeAndSendsNothing()
    {
        CPSerialPort panel(nullptr);
        QSignalSpy toWorker(&panel, &CPSerialPort::SigWritePort);
        QSignalSpy sent(&panel, &CPSerialPort::Sig_commandSent);
        panel.WritePort(QStringLiteral("G28 X Y"));
        panel.WritePort(QString());
        QCOMPARE(prompts->notices.size(), 2);
        QCOMPARE(prompts->notices[0].level, UserPrompts::Level::Information);
        QCOMPARE(prompts->notices[0].title, QStringLiteral("Notice"));
        QCOMPARE(prompts->notices[0].text, kNotConnected);
        QCOMPARE(toWorker.count(), 0);
        QCOMPARE(sent.count(), 0);
    }

    void connectToggleOpensAndClosesThePort()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        MachineResponder::Options silent;
        silent.answer = false;
        MachineResponder machine(pty.MachinePath(), silent);
        ListPorts({pty.HostPath()});
        CPSerialPort panel(nullptr);
        QSignalSpy connects(&panel, &CPSerialPort::Sig_connect);
        QSignalSpy disconnects(&panel, &CPSerialPort::Sig_disconnect);
        QSignalSpy sent(&panel, &CPSerialPort::Sig_commandSent);
        QSignalSpy messages(&panel, &CPSerialPort::Sig_GetMessage);
        QSignalSpy replyLines(&panel, &CPSerialPort::Sig_GetReplyLine);
        auto *button = child<QPushButton>(panel, "btnConnect");

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("断开"));
        QCOMPARE(connects.count(), 1);
        QVERIFY(panel.IsConnected());
        panel.WritePort(QStringLiteral("G1 X1"));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent[0][0].toString(), QStringLiteral("G1 X1"));
        QTRY_COMPARE(machine.Received(), QByteArray("G1 X1\n"));

        machine.Send("ok\n");
        QTRY_COMPARE(replyLines.count(), 1);
        QCOMPARE(replyLines[0][0].toString(), QStringLiteral("ok"));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("ok\n"));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("连接"));
        QCOMPARE(disconnects.count(), 1);
        QVERIFY(!panel.IsConnected());
        panel.WritePort(QStringLiteral("G1 X2"));
        QCOMPARE(prompts->notices.size(), 1);
        QTest::qWait(200);
        QCOMPARE(machine.Received(), QByteArray("G1 X1\n"));
        QVERIFY(prompts->notices.size() == 1 && connects.count() == 1 && disconnects.count() == 1);
    }

    void portThatDoesNotOpenReturnsToNotConnected()
    {
        ListPorts({QStringLiteral("/nonexistent/ttyKestrova")});
        CPSerialPort panel(nullptr);
        QVERIFY(ComboItems(panel).isEmpty());
        QSignalSpy connects(&panel, &CPSerialPort::Sig_connect);
        QSignalSpy disconnects(&panel, &CPSerialPort::Sig_disconnect);
        auto *button = child<QPushButton>(panel, "btnConnect");
        QTest::mouseClick(button, Qt::LeftButton);
        // The panel switches at once and learns of the failure from the worker.
        QCOMPARE(connects.count(), 1);
        QTRY_COMPARE(disconnects.count(), 1);
        QCOMPARE(button->text(), QStringLiteral("连接"));
        QVERIFY(!panel.IsConnected());
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text, QStringLiteral("No serial port is chosen: connect the machine and press Update."));

        // The worker stayed closed: the next click opens (and fails) again.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(disconnects.count(), 2);
        QCOMPARE(prompts->notices.size(), 2);
    }

    // The notice is in the interface's language and carries the port's own
    // reason, as QSerialPort words it.
    void portThatDoesNotOpenSaysWhy_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << ":/bin_en.qm" << "The port %1 did not open: %2";
        QTest::newRow("Chinese") << ":/bin_zh.qm" << "无法打开端口 %1：%2";
        QTest::newRow("Korean") << ":/bin_ko.qm" << "포트 %1을(를) 열 수 없습니다: %2";
    }

    void portThatDoesNotOpenSaysWhy()
    {
        QFETCH(QString, translation);
        QFETCH(QString, message);
        QTranslator language;
        QVERIFY(language.load(translation));
        QCoreApplication::installTranslator(&language);
        const QString name = QStringLiteral("/nonexistent/ttyKestrova");
        QSerialPort probe(name);
        QVERIFY(!probe.open(QIODevice::ReadWrite));
        CPSerialPort panel(nullptr);
        QSignalSpy failed(&panel, &CPSerialPort::Sig_portFailed);
        panel.ConnectTo(name);
        QTRY_COMPARE(failed.count(), 1);
        QCoreApplication::removeTranslator(&language);
        const QString expected = message.arg(name, probe.errorString());
        QCOMPARE(failed[0][0].toString(), expected);
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].text, expected);
        QVERIFY(!panel.IsConnected());
    }

    void notConnectedNoticeIsTranslated_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << ":/bin_en.qm" << kNotConnected;
        QTest::newRow("Chinese") << ":/bin_zh.qm" << "未连接到机器：请选择端口并点击“连接”。";
        QTest::newRow("Korean") << ":/bin_ko.qm" << "기계에 연결되어 있지 않습니다. 포트를 선택하고 '연결'을 누르십시오.";
    }

    void notConnectedNoticeIsTranslated()
    {
        QFETCH(QString, translation);
        QFETCH(QString, message);
        QTranslator language;
        QVERIFY(language.load(translation));
        QCoreApplication::installTranslator(&language);
        CPSerialPort panel(nullptr);
        panel.WritePort(QStringLiteral("G28"));
        panel.WriteRealtime("!");
        QCoreApplication::removeTranslator(&language);
        QCOMPARE(prompts->notices.size(), 2);
        QCOMPARE(prompts->notices[0].text, message);
        QCOMPARE(prompts->notices[1].text, message);
    }

    // Far end gone while connected: the panel goes back to not connected, once,
    // and says so; the next click opens anew.
    void lostLinkResetsThePanel()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        MachineResponder machine(pty.MachinePath());
        ListPorts({pty.HostPath()});
        CPSerialPort panel(nullptr);
        QSignalSpy disconnects(&panel, &CPSerialPort::Sig_disconnect);
        QSignalSpy failed(&panel, &CPSerialPort::Sig_portFailed);
        QSignalSpy opened(&panel, &CPSerialPort::Sig_portOpened);
        auto *button = child<QPushButton>(panel, "btnConnect");
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(opened.count(), 1);
        pty.Unplug();
        QTRY_COMPARE(disconnects.count(), 1);
        QVERIFY(!panel.IsConnected());
        QCOMPARE(button->text(), QStringLiteral("连接"));
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed[0][0].toString().startsWith(
                     QStringLiteral("The connection to the machine on %1 was lost: ").arg(pty.HostPath())),
                 qPrintable(failed[0][0].toString()));
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices[0].level, UserPrompts::Level::Warning);
        QTest::qWait(200);
        QCOMPARE(disconnects.count(), 1);
    }

    void retranslationKeepsTheToggleText()
    {
        PtyPair pty;
        QVERIFY(pty.IsReady());
        ListPorts({pty.HostPath()});
        CPSerialPort panel(nullptr);
        auto *button = child<QPushButton>(panel, "btnConnect");
        QTest::mouseClick(button, Qt::LeftButton);

        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/bin_en.qm")));
        QCoreApplication::installTranslator(&english);
        panel.Retranslate();
        QCOMPARE(button->text(), QStringLiteral("Disconnect"));
        QCOMPARE(child<QLabel>(panel, "label")->text(), QStringLiteral("Serial Ports"));
        QCOMPARE(child<QPushButton>(panel, "updateUart")->text(), QStringLiteral("Update"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("Connect"));
        QCoreApplication::removeTranslator(&english);
        panel.Retranslate();
        QCOMPARE(button->text(), QStringLiteral("连接"));
        QTest::qWait(100);
        QVERIFY(prompts->notices.isEmpty());
    }
};

QTEST_MAIN(PortPanelTest)
#include "test_portpanel.moc"
