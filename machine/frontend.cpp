#include "machine/frontend.h"

#include "machine/cpserialport.h"
#include "machine/gsendmodel.h"
#include "machine/machinelog.h"

#include <QDebug>

namespace {

const QString kEndOfJob = QStringLiteral("end");
const QString kLaserOff = QStringLiteral("M107");
const QString kResume = QStringLiteral("1");
const QString kHomeXY = QStringLiteral("G28 X Y");
const QString kAbsolute = QStringLiteral("G90");

bool IsAnswer(const QString &reply, bool &isError)
{
    isError = reply.startsWith(QLatin1String("error"), Qt::CaseInsensitive);
    return isError || reply.startsWith(QLatin1String("ok"), Qt::CaseInsensitive);
}

} // namespace

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *port)
    : QThread(parent), portPanel(port), reader(std::make_unique<GSendModel>())
{
    connect(this, &FrontEnd::Sig_toarduino, portPanel, &CPSerialPort::WritePort);
    connect(portPanel, &CPSerialPort::Sig_GetMessage, this, &FrontEnd::ReadArduino);
    connect(portPanel, &CPSerialPort::Sig_disconnect, this, &FrontEnd::SlotDisconnect);
    connect(portPanel, &CPSerialPort::Sig_connect, this, &FrontEnd::SlotConnect);
    // The reader's lines are not wired to the port: a job goes out one command
    // per answer through AddToSender, never as a whole file at once.
    connect(portPanel, &CPSerialPort::Sig_GetReplyLine, this, &FrontEnd::SlotMachineAnswer);
    connect(portPanel, &CPSerialPort::Sig_commandSent, this, &FrontEnd::SlotCommandSent);
}

FrontEnd::~FrontEnd() = default;

void FrontEnd::SlotPrint(QString gcodefile)
{
    if (jobState != 0)
        return;
    reader->ResetReader();
    jobState = 1;
    reader->OpenJob(gcodefile);
    activeStream = Stream::Job;
    AddToSender();
}

void FrontEnd::SlotStop()
{
    jobState = 2;
    Send(kLaserOff);
}

void FrontEnd::SlotRecov()
{
    jobState = 1;
    Send(kResume);
    AddToSender();
}

void FrontEnd::SlotCancle()
{
    jobState = 0;
    reader->ResetReader();
    EndStream();
    Send(kLaserOff);
    Send(kHomeXY);
}

void FrontEnd::AddToSender()
{
    if (activeStream == Stream::None || jobState != 1 || !unanswered.isEmpty())
        return;
    if (activeStream == Stream::Preview) {
        if (boundingQueue.isEmpty()) {
            EndStream();
            return;
        }
        pendingCommand = boundingQueue.dequeue();
    } else {
        pendingCommand = reader->NextCommand();
        if (pendingCommand == kEndOfJob) {
            pendingCommand.clear();
            EndStream();
            Send(kAbsolute);
            qCDebug(lcMachine) << "gcode process finish!";
            return;
        }
    }
    QString line = pendingCommand;
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (!Send(line)) {
        qCDebug(lcMachine) << "stream stopped: the port refused" << line;
        reader->ResetReader();
        EndStream();
    }
}

// Ends the stream being sent; the next job may start.
void FrontEnd::EndStream()
{
    if (activeStream == Stream::Preview)
        ResetBounding();
    if (activeStream != Stream::None)
        jobState = 0;
    activeStream = Stream::None;
}

// Hands one text to the port; false when the port refused it.
bool FrontEnd::Send(const QString &text)
{
    const int before = textsSent;
    emit Sig_toarduino(text);
    return textsSent != before;
}

// Every line the port writes waits for one answer; a text ending in a line
// feed is followed by an empty line, which is answered too.
void FrontEnd::SlotCommandSent(QString text)
{
    ++textsSent;
    for (const QString &line : text.split(QLatin1Char('\n')))
        unanswered.enqueue(line);
}

void FrontEnd::SlotMachineAnswer(QString line)
{
    bool isError = false;
    if (!IsAnswer(line.trimmed(), isError) || unanswered.isEmpty())
        return;
    const QString answered = unanswered.dequeue();
    if (isError)
        qCWarning(lcMachine) << "the machine answered" << line << "to" << answered;
    AddToSender();
}

void FrontEnd::ReadArduino(QString cmd)
{
    emit Sig_uishow(cmd);
    if (!cmd.isEmpty())
        qCDebug(lcMachine) << "get from arduino:" << cmd;
}

void FrontEnd::GenBounding(QRectF r)
{
    if (jobState != 0) {
        qCDebug(lcMachine) << "frame preview refused: a job is under way";
        return;
    }
    boundingMode = true;
    const QRectF b(r.x() * 0.1, r.y() * 0.1, r.width() * 0.1, r.height() * 0.1);
    const double left = b.x(), top = b.y(), right = b.x() + b.width(), bottom = b.y() + b.height();
    boundingQueue.enqueue(tr("G90 \n"));
    boundingQueue.enqueue(tr("M4 P0 \n"));
    for (int pass = 0; pass < 2; ++pass) {
        boundingQueue.enqueue(tr("G0 X%1 Y%2 F3000\n").arg(left).arg(top));
        boundingQueue.enqueue(tr("M4 P30 \n"));
        boundingQueue.enqueue(tr("G1 X%1 Y%2 F3000 \n").arg(right).arg(top));
        boundingQueue.enqueue(tr("G1 X%1 Y%2 \n").arg(right).arg(bottom));
        boundingQueue.enqueue(tr("G1 X%1 Y%2 \n").arg(left).arg(bottom));
        boundingQueue.enqueue(tr("G1 X%1 Y%2 \n").arg(left).arg(top));
    }
    boundingQueue.enqueue(tr("M4 P0 \n"));
    boundingQueue.enqueue(tr("G1 F2000 X0 Y0 \n"));

    jobState = 1;
    activeStream = Stream::Preview;
    if (!Send(tr("M4 P0 \n"))) {
        EndStream();
        return;
    }
    AddToSender();
}

void FrontEnd::SetBounding(QQueue<QString> a, bool bounddraws)
{
    boundingQueue = a;
    boundingMode = bounddraws;
}

void FrontEnd::ResetBounding()
{
    boundingMode = false;
    boundingQueue.clear();
}

void FrontEnd::SlotUIWrite(QString s)
{
    emit Sig_toarduino(s);
}

void FrontEnd::SlotConnect()
{
    unanswered.clear();
    emit Sig_connected(true);
}

// A stream cannot go on without the port: it is abandoned.
void FrontEnd::SlotDisconnect()
{
    unanswered.clear();
    if (activeStream != Stream::None) {
        qCDebug(lcMachine) << "stream stopped: the port was disconnected";
        reader->ResetReader();
        EndStream();
    }
    emit Sig_connected(false);
}
