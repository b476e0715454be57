#pragma once
// The port chooser panel: a label, the list of free serial ports (editable:
// any device path may be typed; the port last connected to, Config.ini
// Machine/port, comes first and is kept through a rescan), a connect toggle
// and a rescan button. It owns the serial worker and the thread the
// worker lives on, and it is the one door between the GUI thread and the serial
// link: every command for the machine passes through WritePort, every text from
// the machine leaves through Sig_GetMessage (gathered text) and Sig_GetReplyLine
// (one complete reply line as soon as it arrives).
//
// Thread: GUI thread; commands cross to the worker as queued calls in the order
// of the WritePort calls. Failures, told in the interface's language: WritePort
// (and WriteRealtime) while not connected shows a notice and drops the command;
// a port that does not open shows a notice with the port's own error text and
// the panel returns to the not-connected state; a link that breaks while
// connected (cable pulled, far end closed) shows a notice with the reason and
// the panel returns to the not-connected state, emitting Sig_disconnect. Both
// failures are also announced through Sig_portFailed with the same text.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class CPSerialPort;
}

class QThread;
class ZRVTserialport;

class CPSerialPort : public QWidget {
    Q_OBJECT
public:
    explicit CPSerialPort(QWidget *parent = nullptr);
    ~CPSerialPort() override;

    // Sets every text of the panel again through the translation lookup.
    void Retranslate();

    bool IsConnected() const { return connected; }
    // The port chosen or typed.
    QString PortName() const;

signals:
    void Sig_GetMessage(QString);
    void Sig_disconnect();
    void Sig_connect();
    void SigConnect(QString);
    void SigUpdata();
    void SigWritePort(QString);
    // One reply line of the machine, without its line end.
    void Sig_GetReplyLine(QString);
    // A command handed to the worker for writing (emitted for every one).
    void Sig_commandSent(QString);
    // The worker opened the port (after a connect toggle or ConnectTo).
    void Sig_portOpened();
    // The worker closed the port (after a disconnect toggle): all written.
    void Sig_portClosed();
    // The port did not open, or the link broke; the text says which and why.
    void Sig_portFailed(QString message);
    void SigWriteRaw(QByteArray);

public slots:
    void SlotResponseUart(QString s);
    void WritePort(QString str);
    // Bytes that go out as they are, without a line end and without waiting for
    // an answer (grbl's real-time commands). Refused like WritePort.
    void WriteRealtime(QByteArray bytes);
    // Connects to the named port when not connected (the command line's way in).
    void ConnectTo(QString name);
    void SlotRestBox(QStringList names);
    void on_updateUart_clicked();
    void on_btnConnect_clicked();

private slots:
    void SlotWorkerConnected(bool open);
    void SlotOpenFailed(QString reason);
    void SlotLinkLost(QString reason);

private:
    void ShowConnected(bool state);
    bool RefuseWhileDisconnected();
    void Toggle(const QString &name);

    Ui::CPSerialPort *ui;
    QThread *workerThread;
    ZRVTserialport *worker;
    bool connected = false;
    int togglesInFlight = 0;  // open/close requests the worker has not answered yet
    QString requestedPort;    // the port named by the last toggle
    QString openFailure;      // the worker's reason for the last open that failed
    QString keptPort;         // the port chosen before a rescan
};
