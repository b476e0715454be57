// FrontEnd's side that knows the machine: the status reports it asks for,
// the settings it reads on connecting, its alarms and resets, and the stop in
// steps that keeps the machine's position (frontend.h).
#include "machine/frontend.h"

#include "machine/cpserialport.h"
#include "machine/grblmessages.h"
#include "machine/machinelog.h"
#include "machine/machineprotocol.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

void FrontEnd::MachineStatusReport(const QString &text)
{
    if (!MachineStatus::Parse(text, status, status))
        return;
    emit Sig_status(status);
    // grbl answers "$$" and "$I" only while idle or in alarm.
    if (settingsState == SettingsState::Unknown && activeStream == Stream::None && !Stopping()
        && (status.IsIdle() || status.IsAlarm()))
        AskSettings();
    if (status.IsIdle())
        ++idleReports;
    else
        idleReports = 0;
    if (Stopping())
        StopStepDone();
    if (phase == JobPhase::Finishing && unanswered.isEmpty() && idleReports >= 2)
        ReportFinish();
}

// grbl has stopped everything and switched the laser off; the job cannot go on.
void FrontEnd::MachineAlarm(int code, const QString &text)
{
    const QString words = GrblMessages::AlarmText(code);
    const QString advice = GrblMessages::PositionKeptAfter(code)
                               ? tr("Unlock the machine ($X) or home it ($H) before the next job.")
                               : tr("Home the machine ($H) before the next job (or unlock it with $X).");
    const QString told = tr("The machine raised %1: %2.").arg(text, words);
    if (Stopping())
        alarmDuringStop = true;
    ForgetInFlight();
    if (activeStream == Stream::Job) {
        if (phase != JobPhase::Checking)
            RememberResume();
        StopJob(told + QLatin1Char(' ') + tr("The job is stopped and the laser is off.") + QLatin1Char(' ') + advice);
    } else {
        if (activeStream != Stream::None)
            EndStream();
        emit Sig_uishow(told + QLatin1Char(' ') + advice);
    }
    emit Sig_alarm(code, told + QLatin1Char(' ') + advice);
}

// The machine started again (a reset): whatever it had not answered is gone.
void FrontEnd::MachineReset()
{
    ForgetInFlight();
    if (settingsState == SettingsState::Asked)
        settingsState = SettingsState::Unknown;  // the question was lost with the rest
    if (Stopping()) {
        StopStepDone();
        return;
    }
    if (activeStream == Stream::Job && phase != JobPhase::Checking) {
        RememberResume();
        StopJob(tr("The machine restarted during the job: the job is stopped."));
    } else if (activeStream == Stream::Preview) {
        EndStream();
    }
}

void FrontEnd::AskSettings()
{
    const QStringList questions = protocol->SettingsQuery();
    if (questions.isEmpty() || !portOpen)
        return;
    settingsState = SettingsState::Asked;
    settings.clear();
    info.clear();
    for (const QString &q : questions)
        Send(q);
    WatchReplies(true);
}

void FrontEnd::SlotAskStatus()
{
    if (portOpen && protocol->StatusQuery() && portPanel->IsConnected())
        emit Sig_realtime(QByteArray(1, protocol->StatusQuery()));
}

void FrontEnd::SlotPortOpened()
{
    LoadSettings();
    portOpen = true;
    status = MachineStatus();
    settingsState = SettingsState::Unknown;
    if (protocol->StatusQuery()) {
        statusTimer->start();
        SlotAskStatus();
    }
}

// The stop in steps. Without steps the dialect's lines are the whole stop.
void FrontEnd::BeginStop(bool cancel)
{
    if (!protocol->StopsInSteps() || !portOpen || !portPanel->IsConnected()) {
        if (portPanel->IsConnected())
            SendCommands(cancel ? protocol->Cancel() : protocol->LaserOff());
        emit Sig_stopped();
        return;
    }
    if (Stopping())
        return;
    alarmDuringStop = false;
    unlockSent = false;
    stopStep = StopStep::Hold;
    NoteBusy();
    SendCommands(protocol->Pause());
    stopTimer->start(kHoldWaitMs);
    SlotAskStatus();
}

// Called on each status report and reset while stopping.
void FrontEnd::StopStepDone()
{
    switch (stopStep) {
    case StopStep::Hold:
        if (!(status.HoldComplete() || status.IsIdle() || status.IsAlarm()))
            return;
        stopStep = StopStep::Reset;
        ForgetInFlight();
        SendCommands(protocol->StopReset());
        stopTimer->start(kResetWaitMs);
        return;
    case StopStep::Reset:
        // The reset was told (the start-up line); the unlock, if grbl asks
        // for one, goes out from SlotMachineAnswer.
        stopStep = StopStep::Idle;
        status = MachineStatus();
        stopTimer->start(kIdleWaitMs);
        return;
    case StopStep::Idle:
        if (status.IsIdle() || (status.IsAlarm() && !unlockSent))
            EndStop();
        return;
    case StopStep::None:
        return;
    }
}

void FrontEnd::SlotStopTimeout()
{
    switch (stopStep) {
    case StopStep::Hold:
        // The laser must go off whatever the hold does.
        qCWarning(lcMachine) << "the feed hold did not complete: resetting all the same";
        status.state = QStringLiteral("Hold");
        status.subState = 0;
        status.valid = true;
        StopStepDone();
        return;
    case StopStep::Reset:
        stopStep = StopStep::Idle;
        stopTimer->start(kIdleWaitMs);
        return;
    case StopStep::Idle:
        EndStop();
        return;
    case StopStep::None:
        return;
    }
}

void FrontEnd::EndStop()
{
    stopStep = StopStep::None;
    stopTimer->stop();
    NoteBusy();
    emit Sig_stopped();
    if (!pendingStartFile.isEmpty()) {
        const QString file = pendingStartFile;
        pendingStartFile.clear();
        SlotPrintFrom(file, pendingStartLine);
    }
}

void FrontEnd::Unlock()
{
    if (!protocol->Unlock().isEmpty())
        emit Sig_toarduino(protocol->Unlock());
}

void FrontEnd::HomeCycle()
{
    emit Sig_toarduino(HomeCommand());
}

void FrontEnd::SetLaserMode()
{
    if (protocol->ChecksLaserMode())
        emit Sig_toarduino(QStringLiteral("$32=1"));
}

// What the machine reported counts over what Config.ini says.
void FrontEnd::ApplyMachineSettings()
{
    if (SettingsKnown() && settings.contains(30) && settings.value(30) >= 1)
        protocol->SetFullPower(int(std::lround(settings.value(30))));
}
