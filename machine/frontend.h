#pragma once
// The job controller: streams a G-code file, or the frame preview of a
// rectangle, to the machine and carries the main window's machine commands.
// Everything reaches the machine through the port panel (CPSerialPort).
//
// Pacing: by default a stream sends one command, then waits until every line
// handed to the panel has been answered before it sends the next, so the
// machine's small receive buffer never holds more than the line it works on
// (plus commands sent meanwhile by hand). With grbl and character counting
// (Config.ini group "Machine": dialect=grbl, streaming=counting) it keeps
// sending while the unanswered lines, line feeds included, fit in grbl's
// 128-byte receive buffer. The machine is expected to answer every line it
// receives, an empty one too, with one line ending in "ok" or holding "error"
// (noise before the answer is ignored, see machinereply.h). Stream commands go
// out without their trailing line feed, one line each.
//
// Machine protocol: what pause, resume, cancel, the frame preview and the jog
// tab send, and how answers are read, is the dialect's description
// (machine/machineprotocol.h, chosen from Config.ini when a job or preview
// starts and when the port opens). A cancel forgets every line in flight.
//
// A job: the file is checked first (machine/jobfilecheck.h): a file whose
// lines belong to the other dialect is refused, and so is a laser job while
// grbl's laser mode is off ($32=0; Sig_laserModeOff offers to switch it on)
// or while the machine is in alarm. Then "G90" and "G21" (the job's own lines
// follow unchanged), the file's command lines, and "G90". With grbl the job
// ends only once status reports say the machine is idle again, not at the
// last answer. A job may start at any line N of its file (SlotPrintFrom): the
// lines before it are not sent; with the laser off the state line N runs in
// is sent first and the machine travels to where line N-1 ended
// (MachineProtocol::ResumeLines over machine/resumepoint.h).
//
// Knowing the machine (grbl): while the port is open a status report is asked
// with "?" every kStatusMs (Sig_status: state, position, feed); on the first
// sign of life "$$" and "$I" are sent and their answers kept (Settings,
// Sig_machineSettings).
//
// Stopping (cancel, StopSafely, an error with on_error=stop): with grbl in
// steps that keep the position: feed hold, the hold completing in a status
// report, soft reset, the unlock grbl asks for, idle (Sig_stopped; each wait
// has a bound, after which the next step goes out all the same, the reset
// first of all). In the default dialect its lines go out at once.
//
// Failures, each told through Sig_uishow (the log pane) and the Sig_job*
// signals: an "error" answer to a job line is shown with the file line and
// the error in words; then, as Machine/on_error (or SetOnError) says, the job
// pauses and asks (Sig_jobPaused, PausedOnError), stops (Sig_jobStopped) or
// goes on and ends "finished with N errors". An "ALARM:n" ends the job at once
// (grbl has already stopped and switched the laser off) with the alarm in
// words (Sig_alarm). No answer within the reply timeout (Config.ini
// Machine/reply_timeout in seconds, default kDefaultReplyTimeout, which the
// longest move of a job at a slow feed stays well under) pauses the job; a
// port that is disconnected or lost ends the job. A job file that does not
// open sends only the closing "G90" and is reported.
//
// Thread: derives from QThread but is never started; all slots run on the GUI
// thread and return at once, so the window stays responsive while a job runs
// (the job file is checked and measured on threads of their own). Owns its
// file reader. Units: preview rectangles in tenths of a millimetre, commands
// in millimetres and mm/min, timeouts in seconds.

#include "common/machineconfig.h"
#include "machine/machinestatus.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

class CPSerialPort;
class GSendModel;
class MachineProtocol;
class QTimer;
struct JobFileFacts;
struct MachineCommand;
using MachineCommands = QVector<MachineCommand>;

class FrontEnd : public QThread {
    Q_OBJECT
public:
    // Seconds without an answer before a job pauses, when Config.ini sets none:
    // a 263 mm move (the work area's diagonal) at 30 mm/min takes 526 s.
    static constexpr double kDefaultReplyTimeout = 600.0;
    // grbl's receive buffer; a ring of 128 bytes holds 127 of them.
    static constexpr int kGrblReceiveBuffer = 128;
    // About four status reports a second.
    static constexpr int kStatusMs = 250;
    // Bounds of a stop's steps: the hold to complete, the reset to be told,
    // the machine to report idle.
    static constexpr int kHoldWaitMs = 10000;
    static constexpr int kResetWaitMs = 3000;
    static constexpr int kIdleWaitMs = 5000;

    FrontEnd(QObject *parent, CPSerialPort *port);
    ~FrontEnd() override;

    // 0 idle, 1 running (also while the file is checked and while the machine
    // finishes its last moves), 2 paused.
    int JobState() const { return jobState; }
    bool BoundingMode() const { return boundingMode; }
    const QQueue<QString> &BoundingQueue() const { return boundingQueue; }
    const GSendModel &Reader() const { return *reader; }
    // A job or frame preview streams, or a stop is under way: the controls
    // that would disturb it wait.
    bool Busy() const;
    bool Stopping() const { return stopStep != StopStep::None; }
    bool PausedOnError() const { return pausedOnError; }

    // Progress of the current (or last) job: lines handed to the port, lines
    // answered, and "error" answers among them; the file line of the last
    // answered job line; seconds since the job's first line and, by the motion
    // model, the seconds left (-1: not known yet).
    qint64 LinesSent() const { return linesSent; }
    qint64 LinesAnswered() const { return linesAnswered; }
    int ErrorCount() const { return errorCount; }
    qint64 LastAnsweredLine() const { return lastAnsweredLine; }
    double ElapsedSeconds() const;
    double SecondsLeft() const;
    // The file line to resume at after the job stopped early: the first line
    // the machine may not have run (grbl forgets the moves it had planned
    // when it is reset). 0 when no job stopped early.
    qint64 ResumeLine() const { return resumeLine; }
    QString ResumeFile() const { return resumeFile; }

    // The reply timeout in force for the next job, in seconds.
    double ReplyTimeout() const;
    // Overrides Config.ini's reply timeout (seconds > 0); 0 goes back to it.
    void SetReplyTimeout(double seconds) { replyTimeoutOverride = seconds; }
    // Overrides Config.ini's on_error for the next jobs.
    void SetOnError(MachineConfig::OnError choice) { onErrorOverride = int(choice); }
    MachineConfig::OnError OnError() const;
    bool CharacterCounting() const;

    // What the machine said of itself: the last status report, and the
    // settings "$$" and "$I" read ($n=value; the "[VER:" and "[OPT:" lines).
    const MachineStatus &Status() const { return status; }
    bool SettingsKnown() const { return settingsState == SettingsState::Known; }
    const QMap<int, double> &Settings() const { return settings; }
    QStringList MachineInfo() const { return info; }

    // The jog tab's commands for the machine Config.ini describes now (read
    // anew on each call, so a dialect chosen in the settings counts at once),
    // each text one command for SlotUIWrite. A jog moves by `distance` mm
    // (negative: towards minus) along `axis`, 'X' or 'Y'.
    static QStringList JogCommands(char axis, double distance);
    static QString HomeCommand();
    static QString SetOriginCommand();
    static QString BackHomeCommand();

signals:
    void Sig_toarduino(QString);
    void Sig_uishow(QString);
    void Sig_connected(bool);
    // Bytes for the machine outside the line stream (grbl's real-time commands).
    void Sig_realtime(QByteArray);
    // The job has sent its last line, every line has been answered, and the
    // machine has stopped moving.
    void Sig_jobFinished(int errors);
    // The job ended early or did not start (port lost or disconnected, file
    // unreadable or for the other dialect, an alarm, an error with
    // on_error=stop, laser mode off).
    void Sig_jobStopped(QString reason);
    // The job paused by itself (no answer within the reply timeout, or an
    // error answer with on_error=pause: PausedOnError()).
    void Sig_jobPaused(QString reason);
    // The machine answered a job line with an error; the text names the line
    // and the error in words.
    void Sig_lineFailed(QString told);
    // A laser job was refused because grbl's laser mode is off ($32=0).
    void Sig_laserModeOff(QString reason);
    // The machine raised an alarm; the text says it in words.
    void Sig_alarm(int code, QString text);
    // A status report arrived.
    void Sig_status(MachineStatus status);
    // "$$" and "$I" were answered.
    void Sig_machineSettings();
    // A stop (cancel, StopSafely) has brought the machine to rest: the port
    // may be closed.
    void Sig_stopped();
    // Busy() changed.
    void Sig_busy(bool busy);

public slots:
    // Starts streaming the job file when idle; otherwise does nothing.
    void SlotPrint(QString gcodefile);
    // Starts the job at file line `fromLine` (from 1, as in an editor).
    void SlotPrintFrom(QString gcodefile, qint64 fromLine);
    // Pause: stops sending and sends the dialect's pause command.
    void SlotStop();
    // Resume: sends the dialect's resume command, then the stream goes on.
    void SlotRecov();
    // Cancel: ends the stream, forgets what is in flight, resets the reader and
    // sends the dialect's stop commands (grbl: the stop in steps).
    void SlotCancle();
    // Ends the stream and switches the laser off without moving the machine
    // (default dialect "M107", "M5"; grbl: the stop in steps), for a program
    // that is about to close the port; Sig_stopped follows.
    void StopSafely();
    // The laser off at once, without the steps that keep grbl's position: for
    // a program that cannot wait (it is being destroyed).
    void SwitchOffNow();
    // Sends the stream's next commands while the pacing allows; at the end of a
    // job, once every line is answered, sends "G90".
    void AddToSender();
    // A gathered text from the machine, for the log pane.
    void ReadArduino(QString cmd);
    // Frame preview: queues the commands tracing r in the machine's dialect,
    // sends the first and streams the rest like a job. Refused while a job is
    // under way or the machine is in alarm.
    void GenBounding(QRectF r);
    void SetBounding(QQueue<QString> a, bool bounddraws);
    void ResetBounding();
    // Forwards one command of the main window to the port as it is.
    void SlotUIWrite(QString s);
    void SlotDisconnect();
    void SlotConnect();
    // grbl: unlock ($X), home ($H), switch laser mode on ($32=1; a laser job
    // started after it waits for its answer).
    void Unlock();
    void HomeCycle();
    void SetLaserMode();

private slots:
    void SlotMachineAnswer(QString line);
    void SlotCommandSent(QString text);
    void SlotReplyTimeout();
    void SlotPortOpened();
    void SlotAskStatus();
    void SlotStopTimeout();
    void ShowMachineText(QString text);

private:
    enum class Stream { None, Job, Preview };
    enum class JobPhase { None, Checking, Streaming, Finishing };
    enum class StopStep { None, Hold, Reset, Idle };
    enum class SettingsState { Unknown, Asked, Known };

    // One line handed to the port and not answered yet.
    struct InFlight {
        QString line;
        int bytes;         // on the wire, line feed included
        qint64 jobLine;    // its file line if it is a job line; 0: not a job line
    };

    void LoadSettings();
    bool Send(const QString &text, qint64 jobLine = 0);
    void SendCommands(const MachineCommands &commands);
    bool PacingAllows(const QString &line) const;
    bool TakeNextCommand();
    void BeginJob(const QString &file, qint64 fromLine);
    void CheckedJob(const JobFileFacts &facts, const QStringList &resume = {}, qint64 fileLines = -1);
    void StartStreaming();
    // Why the checked file may not run now (empty: it may).
    QString JobRefusal(const JobFileFacts &facts, bool *laserModeOff) const;
    bool WaitsForSettings(const JobFileFacts &facts) const;
    void FinishJob();
    void ReportFinish();
    void EndStream();
    void StopJob(const QString &reason);
    void ForgetInFlight();
    void PauseSending();
    void WatchReplies(bool restart);
    bool JobLinesInFlight() const;
    void NoteBusy();
    void RememberResume();

    void Answered(const InFlight &line, const QString &reply);
    void JobLineFailed(const InFlight &line, const QString &error, int code);
    void MachineStatusReport(const QString &text);
    void MachineAlarm(int code, const QString &text);
    void MachineReset();
    void AskSettings();
    void ApplyMachineSettings();

    void BeginStop(bool cancel);
    void StopStepDone();
    void EndStop();

    int jobState = 0;
    CPSerialPort *portPanel;
    std::unique_ptr<GSendModel> reader;
    QString pendingCommand;
    bool hasPending = false;   // pendingCommand is taken but not sent yet
    bool pendingFromReader = false;
    bool readerDone = false;   // the reader has handed out its last command
    bool boundingMode = false;
    QQueue<QString> boundingQueue;

    Stream activeStream = Stream::None;
    JobPhase phase = JobPhase::None;
    QString jobFile;
    qint64 jobFromLine = 1;
    QQueue<QString> leadIn;        // lines before the job's own
    std::shared_ptr<std::atomic<bool>> stopChecking;
    std::unique_ptr<JobFileFacts> facts;
    QStringList resumeLeadIn;      // the resume's lines, kept while the check waits for settings
    QQueue<InFlight> unanswered;  // lines handed to the port, oldest first
    int bytesInFlight = 0;
    int textsSent = 0;            // texts the port took, to tell a refused send
    qint64 sendingJobLine = 0;    // the job line being handed to the port now
    bool pausedOnError = false;
    int idleReports = 0;          // status reports saying Idle since the last answer

    qint64 linesSent = 0;
    qint64 linesAnswered = 0;
    qint64 lastAnsweredLine = 0;
    int errorCount = 0;
    QElapsedTimer jobClock;
    qint64 resumeLine = 0;
    QString resumeFile;

    std::unique_ptr<MachineProtocol> protocol;
    double configTimeout = 0;
    double replyTimeoutOverride = 0;
    int configOnError = 0;
    int onErrorOverride = -1;
    QTimer *replyTimer;

    // What the machine said of itself.
    bool portOpen = false;
    QTimer *statusTimer;
    MachineStatus status;
    SettingsState settingsState = SettingsState::Unknown;
    QMap<int, double> settings;
    QStringList info;

    // The stop in steps.
    StopStep stopStep = StopStep::None;
    bool alarmDuringStop = false;
    bool unlockSent = false;
    QTimer *stopTimer;
    QString pendingStartFile;     // a job asked for while a stop was under way
    qint64 pendingStartLine = 1;
    bool busyShown = false;
};
