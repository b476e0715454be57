// The port chooser panel: its form and texts, the combo box filled during
// construction, rescan, the connect toggle (against a pseudo-terminal pair), the
// notice for commands while not connected and for a port that does not open.
#include "machine/cpserialport.h"
#include "machinetestsupport.h"
#include "ptymachine.h"
#include "machine/zrvtserialport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

class PortPanelTest : public QObject {
    Q_OBJECT

private:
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
        prompts = std::make_unique<NoticeRecorder>();
        ListPorts({});
    }

    void cleanup()
    {
        prompts.reset();
        ZRVTserialport::SetPortLister({});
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
        for (const char *name : {"portCombo", "btnConnect", "updateUart"})
            QCOMPARE(child<QWidget>(panel, name)->focusPolicy(), Qt::NoFocus);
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
        QCOMPARE(prompts->notices[0].text, QStringLiteral("Serial open failed."));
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
        QCOMPARE(prompts->notices[0].text, QStringLiteral("Serial open failed."));

        // The worker stayed closed: the next click opens (and fails) again.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(disconnects.count(), 2);
        QCOMPARE(prompts->notices.size(), 2);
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
