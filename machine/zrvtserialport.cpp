#include "machine/zrvtserialport.h"

#include "machine/machinelog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

constexpr qint32 kBaudRate = 115200;
constexpr int kWriteWaitMs = 1000;
constexpr int kGatherWaitMs = 1000;

QStringList SystemPortNames()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

ZRVTserialport::PortLister &InstalledLister()
{
    static ZRVTserialport::PortLister lister;
    return lister;
}

QStringList CandidatePortNames()
{
    const ZRVTserialport::PortLister &lister = InstalledLister();
    return lister ? lister() : SystemPortNames();
}

} // namespace

ZRVTserialport::ZRVTserialport()
    : port(new QSerialPort(this)), gatherTimer(new QTimer(this))
{
    gatherTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the wait is a full second.
    gatherTimer->setTimerType(Qt::PreciseTimer);
    gatherTimer->setInterval(kGatherWaitMs);
    connect(gatherTimer, &QTimer::timeout, this, &ZRVTserialport::EmitGathered);
}

ZRVTserialport::~ZRVTserialport()
{
    if (port->isOpen())
        port->close();
}

ZRVTserialport::PortLister ZRVTserialport::SetPortLister(PortLister lister)
{
    PortLister previous = InstalledLister();
    InstalledLister() = std::move(lister);
    return previous;
}

void ZRVTserialport::init()
{
    isOpen = false;
    ScanPorts();
    emit SigResponseQStringList(portNames);
}

void ZRVTserialport::SlotUpdata()
{
    ScanPorts();
    emit SigResponseQStringList(portNames);
}

// Lists the ports that open for reading and writing now. A port in use, by this
// program too, does not open and is left out without a message.
void ZRVTserialport::ScanPorts()
{
    portNames.clear();
    for (const QString &name : CandidatePortNames()) {
        QSerialPort probe;
        probe.setPortName(name);
        if (!probe.open(QIODevice::ReadWrite))
            continue;
        const QSerialPortInfo info(probe);
        qCDebug(lcMachine) << "serial port" << name << info.description() << info.manufacturer();
        portNames << name;
        probe.close();
    }
}

// Opens the named port when closed, closes the open one otherwise, and reports
// the state after the toggle.
void ZRVTserialport::SlotConnect(QString name)
{
    if (isOpen)
        ClosePort();
    else
        OpenPort(name);
    emit SigConnected(isOpen);
}

void ZRVTserialport::OpenPort(const QString &name)
{
    port->setPortName(name);
    port->setBaudRate(kBaudRate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        emit SigOpenFailed(port->errorString());
        return;
    }
    isOpen = true;
    gathered.clear();
    partialLine.clear();
    connect(port, &QSerialPort::readyRead, this, &ZRVTserialport::SlotResponseUart);
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnPortError(e); });
}

// True when the port's device reports a hang-up or an error condition (the
// far end closed, the adapter unplugged).
bool ZRVTserialport::LinkIsDown() const
{
#ifdef Q_OS_UNIX
    pollfd p{int(port->handle()), POLLIN | POLLOUT, 0};
    return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return true;
#endif
}

// A timeout of a write wait is no fault of the link. Qt also reports a read
// that finds nothing after a wake-up (EAGAIN, as a resource error) and words a
// hang-up with a stale reason, so the device itself decides: the link is lost
// when it reports a hang-up or an error condition.
void ZRVTserialport::OnPortError(int error)
{
    if (!isOpen || error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    if (!LinkIsDown()) {
        qCDebug(lcMachine) << "serial port error ignored, the link is up:" << port->errorString();
        port->clearError();
        // Qt stops watching for input after such an error; a read arms it again.
        QTimer::singleShot(0, this, &ZRVTserialport::SlotResponseUart);
        return;
    }
    const QString reason = port->errorString();
    qCWarning(lcMachine) << "serial link lost:" << reason;
    ClosePort();
    emit SigLinkLost(reason);
}

void ZRVTserialport::ClosePort()
{
    isOpen = false;
    port->disconnect();
    // What was handed over before the close still goes out (a laser-off last):
    // each wait writes a part, so it waits until nothing is left, within bounds.
    QElapsedTimer writing;
    writing.start();
    while (port->bytesToWrite() > 0 && !LinkIsDown() && writing.elapsed() < kWriteWaitMs
           && port->waitForBytesWritten(int(kWriteWaitMs - writing.elapsed()))) {
    }
    // Bytes still being gathered are passed on before the port goes.
    if (gatherTimer->isActive()) {
        gatherTimer->stop();
        EmitGathered();
    }
    port->close();
}

void ZRVTserialport::SlotShutdown()
{
    if (isOpen)
        ClosePort();
}

void ZRVTserialport::SlotWritePort(QString str)
{
    SlotWriteRaw((str + QLatin1Char('\n')).toLatin1());
}

// The bytes go out from the event loop of the worker's thread, in order. No
// wait here: a wait reads the port beside the event loop's own watch, and the
// two race for the same bytes (Qt then reports an error and stops reading).
void ZRVTserialport::SlotWriteRaw(QByteArray bytes)
{
    if (!isOpen)
        return;
    port->write(bytes);
}

// A first chunk of bytes starts a gather that waits up to one second; the next
// chunk ends it at once and the text holds both. The wait runs on a timer, not
// in a blocking read, so commands queued meanwhile are written without delay.
void ZRVTserialport::SlotResponseUart()
{
    const QByteArray bytes = port->readAll();
    if (bytes.isEmpty())
        return;
    PassOnReplyLines(bytes);
    gathered += bytes;
    if (gatherTimer->isActive()) {
        gatherTimer->stop();
        EmitGathered();
    } else {
        gatherTimer->start();
    }
}

void ZRVTserialport::EmitGathered()
{
    const QString text = QString::fromUtf8(gathered.constData(), gathered.size());
    gathered.clear();
    emit SigResponseUart(text);
}

void ZRVTserialport::PassOnReplyLines(const QByteArray &bytes)
{
    partialLine += bytes;
    int start = 0;
    for (int end = partialLine.indexOf('\n'); end >= 0; end = partialLine.indexOf('\n', start)) {
        QByteArray line = partialLine.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        // Sized, so that a NUL among noise bytes does not end the text early.
        emit SigResponseLine(QString::fromUtf8(line.constData(), line.size()));
        start = end + 1;
    }
    partialLine.remove(0, start);
}
