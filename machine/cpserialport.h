#pragma once
// The port chooser panel: a label, the list of free serial ports, a connect
// toggle and a rescan button. It owns the serial worker and the thread the
// worker lives on, and it is the one door between the GUI thread and the serial
// link: every command for the machine passes through WritePort, every text from
// the machine leaves through Sig_GetMessage (gathered text) and Sig_GetReplyLine
// (one complete reply line as soon as it arrives).
//
// Thread: GUI thread; commands cross to the worker as queued calls in the order
// of the WritePort calls. Failures: WritePort while not connected shows the
// notice "Serial open failed." and drops the command; a port that does not open
// shows the same notice and the panel returns to the not-connected state.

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

public slots:
    void SlotResponseUart(QString s);
    void WritePort(QString str);
    void SlotRestBox(QStringList names);
    void on_updateUart_clicked();
    void on_btnConnect_clicked();

private slots:
    void SlotWorkerConnected(bool open);

private:
    void ShowConnected(bool state);

    Ui::CPSerialPort *ui;
    QThread *workerThread;
    ZRVTserialport *worker;
    bool connected = false;
    int togglesInFlight = 0;  // open/close requests the worker has not answered yet
};
