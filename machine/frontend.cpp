#include "machine/frontend.h"

#include "common/userprompts.h"
#include "machine/cpserialport.h"
#include "machine/gsendmodel.h"
#include "machine/machinelog.h"
#include "machine/machineprotocol.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

namespace {

const QString kEndOfJob = QStringLiteral("end");

int WireBytes(const QString &line)
{
    return line.toLatin1().size() + 1;
}

} // namespace

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *port)
    : QThread(parent), portPanel(port), reader(std::make_unique<GSendModel>()),
      protocol(MachineProtocol::FromConfig()), replyTimer(new QTimer(this))
{
    replyTimer->setSingleShot(true);
    connect(replyTimer, &QTimer::timeout, this, &FrontEnd::SlotReplyTimeout);
    connect(this, &FrontEnd::Sig_toarduino, portPanel, &CPSerialPort::WritePort);
    connect(this, &FrontEnd::Sig_realtime, portPanel, &CPSerialPort::WriteRealtime);
    connect(portPanel, &CPSerialPort::Sig_GetMessage, this, &FrontEnd::ReadArduino);
    connect(portPanel, &CPSerialPort::Sig_disconnect, this, &FrontEnd::SlotDisconnect);
    connect(portPanel, &CPSerialPort::Sig_connect, this, &FrontEnd::SlotConnect);
    // The reader's lines are not wired to the port: a job goes out as the
    // machine's answers allow, through AddToSender, never as a whole file at once.
    connect(portPanel, &CPSerialPort::Sig_GetReplyLine, this, &FrontEnd::SlotMachineAnswer);
    connect(portPanel, &CPSerialPort::Sig_commandSent, this, &FrontEnd::SlotCommandSent);
    LoadSettings();
}

FrontEnd::~FrontEnd() = default;

void FrontEnd::LoadSettings()
{
    const MachineConfig::Values config = MachineConfig::Load();
    protocol = MachineProtocol::For(config);
    configTimeout = config.replyTimeout;
}

bool FrontEnd::CharacterCounting() const
{
    return protocol->CountsCharacters();
}

double FrontEnd::ReplyTimeout() const
{
    if (replyTimeoutOverride > 0)
        return replyTimeoutOverride;
    return configTimeout > 0 ? configTimeout : kDefaultReplyTimeout;
}

void FrontEnd::SlotPrint(QString gcodefile)
{
    if (jobState != 0)
        return;
    LoadSettings();
    reader->ResetReader();
    jobState = 1;
    reader->StartJob(gcodefile);
    activeStream = Stream::Job;
    hasPending = false;
    readerDone = false;
    linesSent = linesAnswered = 0;
    errorCount = 0;
    WatchReplies(true);
    AddToSender();
}

void FrontEnd::PauseSending()
{
    jobState = 2;
    replyTimer->stop();
    SendCommands(protocol->Pause());
}

void FrontEnd::SlotStop()
{
    PauseSending();
}

void FrontEnd::SlotRecov()
{
    jobState = 1;
    SendCommands(protocol->Resume());
    WatchReplies(true);
    AddToSender();
}

void FrontEnd::SlotCancle()
{
    jobState = 0;
    reader->ResetReader();
    EndStream();
    ForgetInFlight();
    SendCommands(protocol->Cancel());
}

void FrontEnd::StopSafely()
{
    jobState = 0;
    EndStream();
    ForgetInFlight();
    SendCommands(protocol->LaserOff());
}

// Reply pacing sends into an empty queue only; character counting also while
// the line fits beside the unanswered ones in grbl's buffer (a ring of
// kGrblReceiveBuffer bytes holds one less). A line too long for the buffer
// goes when nothing else is in it.
bool FrontEnd::PacingAllows(const QString &line) const
{
    if (unanswered.isEmpty())
        return true;
    return protocol->CountsCharacters() && bytesInFlight + WireBytes(line) <= kGrblReceiveBuffer - 1;
}

// Takes the stream's next command into pendingCommand; false at the end.
bool FrontEnd::TakeNextCommand()
{
    if (hasPending)
        return true;
    if (activeStream == Stream::Preview) {
        // Peeked only: the queue shows what is still to go.
        if (boundingQueue.isEmpty())
            return false;
        pendingCommand = boundingQueue.head();
    } else {
        pendingCommand = reader->NextCommand();
        if (pendingCommand == kEndOfJob) {
            pendingCommand.clear();
            readerDone = true;
            return false;
        }
    }
    if (pendingCommand.endsWith(QLatin1Char('\n')))
        pendingCommand.chop(1);
    hasPending = true;
    return true;
}

void FrontEnd::AddToSender()
{
    while (activeStream != Stream::None && jobState == 1) {
        if (!TakeNextCommand()) {
            if (activeStream == Stream::Preview)
                EndStream();
            else if (!JobLinesInFlight())
                FinishJob();
            return;
        }
        if (!PacingAllows(pendingCommand))
            return;
        const qint64 number = activeStream == Stream::Job ? linesSent + 1 : 0;
        if (!Send(pendingCommand, number)) {
            qCDebug(lcMachine) << "stream stopped: the port refused" << pendingCommand;
            reader->ResetReader();
            StopJob(tr("The job stopped: the machine is not connected."));
            return;
        }
        hasPending = false;
        if (activeStream == Stream::Preview)
            boundingQueue.dequeue();
        if (number > 0)
            linesSent = number;
    }
}

bool FrontEnd::JobLinesInFlight() const
{
    for (const InFlight &f : unanswered) {
        if (f.jobLine > 0)
            return true;
    }
    return false;
}

// Every job line is out and answered: the dialect's closing lines, then the report.
void FrontEnd::FinishJob()
{
    const bool readable = reader->IsReadable();
    EndStream();
    for (const QString &line : protocol->JobEnd())
        Send(line);
    qCDebug(lcMachine) << "gcode process finish!";
    if (!readable) {
        const QString reason = tr("The job file %1 cannot be read.").arg(reader->FileName());
        emit Sig_uishow(reason);
        emit Sig_jobStopped(reason);
        return;
    }
    if (errorCount == 0)
        emit Sig_uishow(tr("The job finished."));
    else if (errorCount == 1)
        emit Sig_uishow(tr("The job finished with 1 error."));
    else
        emit Sig_uishow(tr("The job finished with %1 errors.").arg(errorCount));
    emit Sig_jobFinished(errorCount);
}

// Ends the stream being sent; the next job may start.
void FrontEnd::EndStream()
{
    if (activeStream == Stream::Preview)
        ResetBounding();
    if (activeStream != Stream::None)
        jobState = 0;
    activeStream = Stream::None;
    hasPending = false;
    pendingCommand.clear();
    replyTimer->stop();
}

void FrontEnd::StopJob(const QString &reason)
{
    const bool wasJob = activeStream == Stream::Job;
    EndStream();
    emit Sig_uishow(reason);
    if (wasJob)
        emit Sig_jobStopped(reason);
}

void FrontEnd::ForgetInFlight()
{
    unanswered.clear();
    bytesInFlight = 0;
    replyTimer->stop();
}

// Hands one text to the port; false when the port refused it.
bool FrontEnd::Send(const QString &text, qint64 jobLine)
{
    const int before = textsSent;
    sendingJobLine = jobLine;
    emit Sig_toarduino(text);
    sendingJobLine = 0;
    return textsSent != before;
}

void FrontEnd::SendCommands(const MachineCommands &commands)
{
    for (const MachineCommand &c : commands) {
        if (c.realtime)
            emit Sig_realtime(QByteArray(1, c.realtime));
        else
            Send(c.line);
    }
}

// Every line the port writes waits for one answer; a text ending in a line
// feed is followed by an empty line, which is answered too.
void FrontEnd::SlotCommandSent(QString text)
{
    ++textsSent;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const InFlight f{lines[i], WireBytes(lines[i]), i == 0 ? sendingJobLine : 0};
        unanswered.enqueue(f);
        bytesInFlight += f.bytes;
    }
    WatchReplies(false);
}

// The reply clock runs while a running stream waits for an answer; restart
// begins a new wait (an answer came, or the stream starts or resumes).
void FrontEnd::WatchReplies(bool restart)
{
    if (activeStream == Stream::None || jobState != 1 || unanswered.isEmpty()) {
        replyTimer->stop();
        return;
    }
    if (restart || !replyTimer->isActive())
        replyTimer->start(int(std::lround(std::min(ReplyTimeout(), 1e6) * 1000)));
}

void FrontEnd::SlotReplyTimeout()
{
    if (activeStream == Stream::None || jobState != 1 || unanswered.isEmpty())
        return;
    const QString reason = tr("The machine has not answered for %1 s: the job is paused. "
                              "Resume to wait again, or cancel the job.")
                               .arg(ReplyTimeout());
    PauseSending();
    emit Sig_uishow(reason);
    emit Sig_jobPaused(reason);
    UserPrompts::ShowNotice(UserPrompts::Level::Warning, nullptr, tr("Notice"), reason);
}

void FrontEnd::SlotMachineAnswer(QString line)
{
    const MachineReply::Reply reply = protocol->Read(line);
    if (reply.kind == MachineReply::Kind::None || unanswered.isEmpty())
        return;
    const InFlight answered = unanswered.dequeue();
    bytesInFlight -= answered.bytes;
    if (answered.jobLine > 0)
        ++linesAnswered;
    if (reply.kind == MachineReply::Kind::Error) {
        qCWarning(lcMachine) << "the machine answered" << line << "to" << answered.line;
        if (answered.jobLine > 0 && activeStream == Stream::Job) {
            ++errorCount;
            emit Sig_uishow(tr("The machine answered %1 to line %2 of the job: %3")
                                .arg(reply.text)
                                .arg(answered.jobLine)
                                .arg(answered.line));
        }
    }
    WatchReplies(true);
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
    LoadSettings();
    boundingMode = true;
    const QRectF b(r.x() * 0.1, r.y() * 0.1, r.width() * 0.1, r.height() * 0.1);
    const QStringList frame = protocol->Frame({b.x(), b.x() + b.width(), b.y(), b.y() + b.height()}, MachinePoint());
    boundingQueue.clear();
    for (int i = 1; i < frame.size(); ++i)
        boundingQueue.enqueue(frame[i]);

    jobState = 1;
    activeStream = Stream::Preview;
    hasPending = false;
    if (!Send(frame.value(0))) {
        EndStream();
        return;
    }
    WatchReplies(true);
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

QStringList FrontEnd::JogCommands(char axis, double distance)
{
    return MachineProtocol::FromConfig()->Jog(axis, distance);
}

QString FrontEnd::HomeCommand() { return MachineProtocol::FromConfig()->Home(); }

QString FrontEnd::SetOriginCommand() { return MachineProtocol::FromConfig()->SetOrigin(); }

QString FrontEnd::BackHomeCommand() { return MachineProtocol::FromConfig()->BackToOrigin(); }

void FrontEnd::SlotUIWrite(QString s)
{
    emit Sig_toarduino(s);
}

void FrontEnd::SlotConnect()
{
    ForgetInFlight();
    emit Sig_connected(true);
}

// A stream cannot go on without the port: it ends, and the log says so.
void FrontEnd::SlotDisconnect()
{
    ForgetInFlight();
    if (activeStream != Stream::None) {
        qCDebug(lcMachine) << "stream stopped: the port was disconnected";
        reader->ResetReader();
        StopJob(tr("The job stopped: the machine is not connected any more."));
    }
    emit Sig_connected(false);
}
