#pragma once
// The serial worker: the only object that touches the serial port to the
// machine. It lists the ports that can be opened, opens and closes one with the
// machine's fixed line settings (115200 baud, 8 data bits, no parity, one stop
// bit, no flow control), writes commands and passes on what the machine sends.
//
// Thread: the port panel creates it, moves it to a thread of its own and calls
// init() once before that thread starts; every other slot runs on the worker's
// thread, reached through queued signals. The worker owns its QSerialPort.
//
// Wire format, host to machine: each command goes out as the Latin-1 bytes of
// its text ("?" for characters outside Latin-1) followed by one line feed, so a
// text that already ends in a line feed is followed by an empty line. Writes
// are flushed by the worker's event loop, in order; a close first writes out
// whatever is still waiting.
// Machine to host: no framing is assumed for SigResponseUart, which carries the
// bytes that arrived together (a first chunk and whatever follows it within one
// second), decoded as UTF-8. SigResponseLine carries each complete reply line
// (line end removed) as soon as its line feed arrives, for callers that pace
// their commands by the machine's answers.
//
// SlotWriteRaw writes bytes as they are, without a line end: grbl's real-time
// commands ("!", "~", 0x18) are single bytes outside the line stream.
//
// Failures: a port that does not open stays closed; SigOpenFailed(reason)
// carries the port's own error text, then SigConnected(false) follows. A link
// that breaks while open (cable pulled, far end closed, a read or write error)
// is closed and reported once through SigLinkLost(reason); no SigConnected
// follows, since no toggle asked for it. A write while closed sends nothing.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSerialPort;
class QTimer;

class ZRVTserialport : public QObject {
    Q_OBJECT
public:
    ZRVTserialport();
    ~ZRVTserialport() override;

    // The names of the ports a scan tries, in order. The default asks the system
    // (QSerialPortInfo::availablePorts()); pseudo-terminals are not listed there,
    // so tests install their own list. An empty function restores the default.
    // Returns the lister installed before.
    using PortLister = std::function<QStringList()>;
    static PortLister SetPortLister(PortLister lister);

signals:
    void SigResponseUart(QString);
    void SigResponseQStringList(QStringList);
    void SigConnected(bool);
    void SigResponseLine(QString);
    void SigOpenFailed(QString reason);
    void SigLinkLost(QString reason);

public slots:
    void init();
    void SlotResponseUart();
    void SlotUpdata();
    void SlotConnect(QString name);
    void SlotWritePort(QString str);
    void SlotWriteRaw(QByteArray bytes);
    // Closes the port, once what was written is out (the panel's last call).
    void SlotShutdown();

private:
    void OnPortError(int error);
    bool LinkIsDown() const;
    void ScanPorts();
    void OpenPort(const QString &name);
    void ClosePort();
    void PassOnReplyLines(const QByteArray &bytes);
    void EmitGathered();

    QSerialPort *port;
    bool isOpen = false;
    QStringList portNames;

    QTimer *gatherTimer;     // the one-second wait for bytes after a first chunk
    QByteArray gathered;     // bytes of the text being gathered
    QByteArray partialLine;  // reply bytes after the last line feed
};
