#include "machine/frontend.h"

#include "common/userprompts.h"
#include "machine/cpserialport.h"
#include "machine/gsendmodel.h"
#include "machine/jobfilecheck.h"
#include "machine/machinelog.h"
#include "machine/machineprotocol.h"
#include "machine/resumepoint.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <cmath>

namespace {

const QString kEndOfJob = QStringLiteral("end");
const QString kLaserModeOn = QStringLiteral("$32=1");

// grbl plans up to this many moves ahead; a reset forgets the planned ones.
constexpr qint64 kPlannedMoves = 16;

int WireBytes(const QString &line)
{
    return line.toLatin1().size() + 1;
}

} // namespace

FrontEnd::FrontEnd(QObject *parent, CPSerialPort *port)
    : QThread(parent), portPanel(port), reader(std::make_unique<GSendModel>()),
      protocol(MachineProtocol::FromConfig()), replyTimer(new QTimer(this)), statusTimer(new QTimer(this)),
      stopTimer(new QTimer(this))
{
    replyTimer->setSingleShot(true);
    connect(replyTimer, &QTimer::timeout, this, &FrontEnd::SlotReplyTimeout);
    statusTimer->setInterval(kStatusMs);
    connect(statusTimer, &QTimer::timeout, this, &FrontEnd::SlotAskStatus);
    stopTimer->setSingleShot(true);
    connect(stopTimer, &QTimer::timeout, this, &FrontEnd::SlotStopTimeout);
    connect(this, &FrontEnd::Sig_toarduino, portPanel, &CPSerialPort::WritePort);
    connect(this, &FrontEnd::Sig_realtime, portPanel, &CPSerialPort::WriteRealtime);
    // The log pane gets what the machine says, without the "ok" answers and
    // status reports that would drown it.
    connect(portPanel, &CPSerialPort::Sig_GetMessage, this, &FrontEnd::ShowMachineText);
    connect(portPanel, &CPSerialPort::Sig_disconnect, this, &FrontEnd::SlotDisconnect);
    connect(portPanel, &CPSerialPort::Sig_connect, this, &FrontEnd::SlotConnect);
    connect(portPanel, &CPSerialPort::Sig_portOpened, this, &FrontEnd::SlotPortOpened);
    // The reader's lines are not wired to the port: a job goes out as the
    // machine's answers allow, through AddToSender, never as a whole file at once.
    connect(portPanel, &CPSerialPort::Sig_GetReplyLine, this, &FrontEnd::SlotMachineAnswer);
    connect(portPanel, &CPSerialPort::Sig_commandSent, this, &FrontEnd::SlotCommandSent);
    LoadSettings();
}

FrontEnd::~FrontEnd()
{
    if (stopChecking)
        *stopChecking = true;
}

void FrontEnd::LoadSettings()
{
    const MachineConfig::Values config = MachineConfig::Load();
    protocol = MachineProtocol::For(config);
    configTimeout = config.replyTimeout;
    configOnError = int(config.onError);
    ApplyMachineSettings();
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

MachineConfig::OnError FrontEnd::OnError() const
{
    return MachineConfig::OnError(onErrorOverride >= 0 ? onErrorOverride : configOnError);
}

bool FrontEnd::Busy() const
{
    return activeStream != Stream::None || Stopping();
}

void FrontEnd::NoteBusy()
{
    if (Busy() == busyShown)
        return;
    busyShown = Busy();
    emit Sig_busy(busyShown);
}

double FrontEnd::ElapsedSeconds() const
{
    return jobClock.isValid() ? jobClock.elapsed() / 1000.0 : 0.0;
}

double FrontEnd::SecondsLeft() const
{
    if (activeStream != Stream::Job && linesAnswered == 0)
        return -1;
    return reader->SecondsLeft(linesAnswered);
}

void FrontEnd::SlotPrint(QString gcodefile)
{
    SlotPrintFrom(gcodefile, 1);
}

void FrontEnd::SlotPrintFrom(QString gcodefile, qint64 fromLine)
{
    if (jobState != 0)
        return;
    if (Stopping()) {
        // The job follows once the machine is at rest.
        pendingStartFile = gcodefile;
        pendingStartLine = fromLine;
        return;
    }
    BeginJob(gcodefile, fromLine);
}

// The file is checked on a thread of its own; the job goes on in CheckedJob.
void FrontEnd::BeginJob(const QString &file, qint64 fromLine)
{
    LoadSettings();
    reader->ResetReader();
    jobState = 1;
    activeStream = Stream::Job;
    phase = JobPhase::Checking;
    jobFile = file;
    jobFromLine = std::max<qint64>(1, fromLine);
    leadIn.clear();
    resumeLeadIn.clear();
    hasPending = false;
    readerDone = false;
    pausedOnError = false;
    linesSent = linesAnswered = 0;
    lastAnsweredLine = 0;
    errorCount = 0;
    idleReports = 0;
    resumeLine = 0;
    resumeFile.clear();
    jobClock.invalidate();
    NoteBusy();
    if (!QFile(file).open(QIODevice::ReadOnly)) {
        // As before: nothing of the file, the closing lines, and the report.
        CheckedJob(JobFileFacts());
        return;
    }

    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<JobFileFacts>();
    auto resume = std::make_shared<ResumePoint>();
    if (stopChecking)
        *stopChecking = true;
    stopChecking = stop;
    const qint64 from = jobFromLine;
    QThread *thread = QThread::create([file, from, stop, result, resume] {
        *result = CheckJobFile(file, *stop);
        if (from > 1)
            *resume = FindResumePoint(file, from, *stop);
    });
    connect(thread, &QThread::finished, this, [this, stop, result, resume, from] {
        if (*stop || stopChecking != stop)
            return;
        if (from <= 1)
            CheckedJob(*result);
        else
            CheckedJob(*result, resume->reached ? protocol->ResumeLines(*resume) : QStringList(),
                       resume->reached ? -1 : resume->lines);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

QString FrontEnd::JobRefusal(const JobFileFacts &f, bool *laserModeOff) const
{
    *laserModeOff = false;
    QString line;
    const qint64 foreign = protocol->ForeignLine(f, &line);
    const QString own = MachineConfig::DialectName(protocol->Dialect());
    if (foreign > 0)
        return tr("%1 is written for the dialect %2 (line %3: %4), but the machine speaks %5: "
                  "export the job again with the dialect %5.")
            .arg(jobFile, protocol->OtherDialectName())
            .arg(foreign)
            .arg(line, own);
    if (status.IsAlarm())
        return tr("The machine is in alarm: unlock it ($X) or home it ($H) before the job.");
    *laserModeOff = protocol->ChecksLaserMode() && f.RunsALaser() && SettingsKnown() && settings.value(32, -1) == 0;
    if (*laserModeOff)
        return tr("%1 is a laser job, but grbl's laser mode is off ($32=0): the laser would burn on every "
                  "travel. Switch laser mode on ($32=1) first.")
            .arg(jobFile);
    return QString();
}

// A laser job on grbl waits for the machine's settings, unless the machine
// never answered their question.
bool FrontEnd::WaitsForSettings(const JobFileFacts &f) const
{
    if (!protocol->ChecksLaserMode() || !f.RunsALaser())
        return false;
    if (settingsState == SettingsState::Asked)
        return true;
    for (const InFlight &line : unanswered) {
        if (line.line == kLaserModeOn)
            return true;  // its answer decides
    }
    return false;
}

void FrontEnd::CheckedJob(const JobFileFacts &checked, const QStringList &resume, qint64 fileLines)
{
    if (activeStream != Stream::Job || phase != JobPhase::Checking)
        return;
    if (&checked != facts.get())
        facts = std::make_unique<JobFileFacts>(checked);
    if (!resume.isEmpty())
        resumeLeadIn = resume;
    if (fileLines >= 0 && facts->readable) {
        StopJob(tr("%1 has no line %2: it has %3 lines.").arg(jobFile).arg(jobFromLine).arg(fileLines));
        return;
    }
    if (!facts->readable) {
        // As before: nothing of the file, the closing lines, and the report.
        reader->StartJob(jobFile, jobFromLine);
        FinishJob();
        return;
    }
    if (protocol->ChecksLaserMode() && facts->RunsALaser() && settingsState == SettingsState::Unknown)
        AskSettings();
    if (WaitsForSettings(*facts))
        return;  // the settings' answers come back here
    bool laserMode = false;
    const QString refusal = JobRefusal(*facts, &laserMode);
    if (!refusal.isEmpty()) {
        StopJob(refusal);
        if (laserMode)
            emit Sig_laserModeOff(refusal);
        return;
    }
    StartStreaming();
}

void FrontEnd::StartStreaming()
{
    phase = JobPhase::Streaming;
    for (const QString &line : protocol->JobPreamble() + resumeLeadIn)
        leadIn.enqueue(line);
    if (jobFromLine > 1)
        emit Sig_uishow(tr("The job resumes at line %1 of %2.").arg(jobFromLine).arg(jobFile));
    reader->StartJob(jobFile, jobFromLine);
    jobClock.start();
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
    pausedOnError = false;
    SendCommands(protocol->Resume());
    WatchReplies(true);
    AddToSender();
}

void FrontEnd::SlotCancle()
{
    const bool streamed = activeStream == Stream::Job && phase != JobPhase::Checking;
    jobState = 0;
    reader->ResetReader();
    if (streamed)
        RememberResume();
    EndStream();
    ForgetInFlight();
    BeginStop(true);
}

void FrontEnd::SwitchOffNow()
{
    jobState = 0;
    EndStream();
    ForgetInFlight();
    if (portPanel->IsConnected())
        SendCommands(protocol->LaserOff());
    if (Stopping())
        EndStop();
}

void FrontEnd::StopSafely()
{
    const bool streamed = activeStream == Stream::Job && phase != JobPhase::Checking;
    jobState = 0;
    if (streamed)
        RememberResume();
    EndStream();
    ForgetInFlight();
    BeginStop(false);
}

// The first file line the machine may not have run: with a planner, the moves
// it held are lost too.
void FrontEnd::RememberResume()
{
    if (lastAnsweredLine <= 0)
        return;
    resumeFile = jobFile;
    resumeLine = lastAnsweredLine + 1;
    if (protocol->StopsInSteps())
        resumeLine = std::max<qint64>(jobFromLine, resumeLine - kPlannedMoves);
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
    pendingFromReader = false;
    if (activeStream == Stream::Preview) {
        // Peeked only: the queue shows what is still to go.
        if (boundingQueue.isEmpty())
            return false;
        pendingCommand = boundingQueue.head();
    } else if (!leadIn.isEmpty()) {
        pendingCommand = leadIn.dequeue();
    } else {
        if (readerDone)
            return false;
        pendingCommand = reader->NextCommand();
        if (pendingCommand == kEndOfJob) {
            pendingCommand.clear();
            readerDone = true;
            return false;
        }
        pendingFromReader = true;
    }
    if (pendingCommand.endsWith(QLatin1Char('\n')))
        pendingCommand.chop(1);
    hasPending = true;
    return true;
}

void FrontEnd::AddToSender()
{
    while (activeStream != Stream::None && jobState == 1 && phase != JobPhase::Checking
           && phase != JobPhase::Finishing) {
        if (!TakeNextCommand()) {
            if (activeStream == Stream::Preview)
                EndStream();
            else if (!JobLinesInFlight())
                FinishJob();
            return;
        }
        if (!PacingAllows(pendingCommand))
            return;
        const qint64 number = pendingFromReader ? std::max<qint64>(1, reader->CurrentLine()) : 0;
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
            ++linesSent;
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

// Every job line is out and answered: the dialect's closing lines; a machine
// that reports its state then ends the job once it says it is idle.
void FrontEnd::FinishJob()
{
    for (const QString &line : protocol->JobEnd())
        Send(line);
    qCDebug(lcMachine) << "gcode process finish!";
    if (reader->IsReadable() && protocol->StatusQuery() && portOpen) {
        phase = JobPhase::Finishing;
        idleReports = 0;
        WatchReplies(true);
        return;
    }
    ReportFinish();
}

void FrontEnd::ReportFinish()
{
    const bool readable = reader->IsReadable();
    EndStream();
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
    if (stopChecking)
        *stopChecking = true;
    activeStream = Stream::None;
    phase = JobPhase::None;
    hasPending = false;
    pendingCommand.clear();
    leadIn.clear();
    replyTimer->stop();
    NoteBusy();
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
    if (activeStream == Stream::None || jobState != 1 || (unanswered.isEmpty() && phase != JobPhase::Finishing)) {
        replyTimer->stop();
        return;
    }
    if (restart || !replyTimer->isActive())
        replyTimer->start(int(std::lround(std::min(ReplyTimeout(), 1e6) * 1000)));
}

void FrontEnd::SlotReplyTimeout()
{
    if (phase == JobPhase::Finishing && unanswered.isEmpty()) {
        emit Sig_uishow(tr("The machine has not reported idle for %1 s after the job's last line.").arg(ReplyTimeout()));
        ReportFinish();
        return;
    }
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
    switch (reply.kind) {
    case MachineReply::Kind::Ok:
    case MachineReply::Kind::Error:
        break;
    case MachineReply::Kind::Status:
        MachineStatusReport(reply.text);
        return;
    case MachineReply::Kind::Alarm:
        MachineAlarm(reply.code, reply.text);
        return;
    case MachineReply::Kind::Reset:
        MachineReset();
        return;
    case MachineReply::Kind::UnlockAsked:
        // After its own stop the program unlocks what it locked; an alarm
        // is the user's to clear.
        if (Stopping() && !alarmDuringStop) {
            unlockSent = true;
            Send(protocol->Unlock());
        }
        return;
    case MachineReply::Kind::Setting:
        if (reply.code >= 0)
            settings.insert(reply.code, reply.text.mid(reply.text.indexOf(QLatin1Char('=')) + 1).toDouble());
        return;
    case MachineReply::Kind::Info:
        info << reply.text;
        return;
    case MachineReply::Kind::None:
        return;
    }
    if (unanswered.isEmpty())
        return;
    const InFlight answered = unanswered.dequeue();
    bytesInFlight -= answered.bytes;
    idleReports = 0;
    if (answered.jobLine > 0) {
        ++linesAnswered;
        lastAnsweredLine = answered.jobLine;
    }
    if (reply.kind == MachineReply::Kind::Error)
        JobLineFailed(answered, reply.text, reply.code);
    Answered(answered, reply.text);
}

// After the answer: the settings question's end, the stream's next lines.
void FrontEnd::Answered(const InFlight &line, const QString &reply)
{
    if (settingsState == SettingsState::Asked && line.line == protocol->SettingsQuery().value(1)) {
        settingsState = SettingsState::Known;
        ApplyMachineSettings();
        emit Sig_machineSettings();
        if (activeStream == Stream::Job && phase == JobPhase::Checking && facts)
            CheckedJob(*facts);
    }
    if (line.line == kLaserModeOn && settingsState == SettingsState::Known) {
        if (!reply.startsWith(QLatin1String("error"), Qt::CaseInsensitive))
            settings.insert(32, 1);
        if (activeStream == Stream::Job && phase == JobPhase::Checking && facts)
            CheckedJob(*facts);
    }
    if (activeStream == Stream::None)
        return;
    WatchReplies(true);
    AddToSender();
}

void FrontEnd::JobLineFailed(const InFlight &line, const QString &error, int code)
{
    qCWarning(lcMachine) << "the machine answered" << error << "to" << line.line;
    if (line.jobLine <= 0 || activeStream != Stream::Job)
        return;
    ++errorCount;
    const QString words = protocol->ErrorText(code);
    const QString what = words.isEmpty() ? error : QStringLiteral("%1 (%2)").arg(error, words);
    const QString told = tr("The machine answered %1 to line %2 of the job: %3").arg(what).arg(line.jobLine).arg(line.line);
    emit Sig_uishow(told);
    emit Sig_lineFailed(told);
    switch (OnError()) {
    case MachineConfig::OnError::Continue:
        return;
    case MachineConfig::OnError::Stop: {
        StopSafely();
        const QString reason = tr("%1; the job is stopped and the laser is off.").arg(told);
        emit Sig_uishow(reason);
        emit Sig_jobStopped(reason);
        return;
    }
    case MachineConfig::OnError::Pause:
        if (jobState == 1) {
            PauseSending();
            pausedOnError = true;
            emit Sig_jobPaused(told + QLatin1Char('\n') + tr("The job is paused: continue it, or stop it."));
        }
        return;
    }
}

void FrontEnd::ReadArduino(QString cmd)
{
    emit Sig_uishow(cmd);
    if (!cmd.isEmpty())
        qCDebug(lcMachine) << "get from arduino:" << cmd;
}

void FrontEnd::ShowMachineText(QString text)
{
    QStringList shown;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const MachineReply::Kind kind = protocol->Read(line).kind;
        if (kind != MachineReply::Kind::Ok && kind != MachineReply::Kind::Status && !line.trimmed().isEmpty())
            shown << line.trimmed();
    }
    if (!shown.isEmpty())
        ReadArduino(shown.join(QLatin1Char('\n')));
}

void FrontEnd::GenBounding(QRectF r)
{
    if (jobState != 0 || Stopping()) {
        qCDebug(lcMachine) << "frame preview refused: a job is under way";
        return;
    }
    if (status.IsAlarm()) {
        emit Sig_uishow(tr("The machine is in alarm: unlock it ($X) or home it ($H) before the frame."));
        return;
    }
    LoadSettings();
    boundingMode = true;
    const QRectF b(r.x() * 0.1, r.y() * 0.1, r.width() * 0.1, r.height() * 0.1);
    MachinePoint start;
    if (status.valid)
        start = {status.WorkX(), status.WorkY()};
    const QStringList frame = protocol->Frame({b.x(), b.x() + b.width(), b.y(), b.y() + b.height()}, start);
    boundingQueue.clear();
    for (int i = 1; i < frame.size(); ++i)
        boundingQueue.enqueue(frame[i]);

    jobState = 1;
    activeStream = Stream::Preview;
    hasPending = false;
    NoteBusy();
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
    portOpen = false;
    statusTimer->stop();
    status = MachineStatus();
    settingsState = SettingsState::Unknown;
    if (activeStream != Stream::None) {
        qCDebug(lcMachine) << "stream stopped: the port was disconnected";
        if (activeStream == Stream::Job && phase != JobPhase::Checking)
            RememberResume();
        reader->ResetReader();
        StopJob(tr("The job stopped: the machine is not connected any more."));
    }
    if (Stopping())
        EndStop();
    emit Sig_connected(false);
}
