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
// starts). A cancel forgets every line in flight.
//
// Failures, each told through Sig_uishow (the log pane) and the Sig_job*
// signals: an "error" answer to a job line is counted and shown with the line,
// and the job ends "finished with N errors"; no answer within the reply timeout
// (Config.ini Machine/reply_timeout in seconds, default kDefaultReplyTimeout,
// which the longest move of a job at a slow feed stays well under) pauses the
// job; a port that is disconnected or lost ends the job. A job file that does
// not open sends only the closing "G90" and is reported.
//
// Thread: derives from QThread but is never started; all slots run on the GUI
// thread and return at once, so the window stays responsive while a job runs
// (the job file is measured on a thread of the reader's own). Owns its file
// reader. Units: preview rectangles in tenths of a millimetre, commands in
// millimetres and mm/min, timeouts in seconds.

#include "common/machineconfig.h"

#include <QByteArray>
#include <QQueue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <memory>

class CPSerialPort;
class GSendModel;
class MachineProtocol;
class QTimer;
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

    FrontEnd(QObject *parent, CPSerialPort *port);
    ~FrontEnd() override;

    // 0 idle, 1 running, 2 paused.
    int JobState() const { return jobState; }
    bool BoundingMode() const { return boundingMode; }
    const QQueue<QString> &BoundingQueue() const { return boundingQueue; }
    const GSendModel &Reader() const { return *reader; }

    // Progress of the current (or last) job: lines handed to the port, lines
    // answered, and "error" answers among them.
    qint64 LinesSent() const { return linesSent; }
    qint64 LinesAnswered() const { return linesAnswered; }
    int ErrorCount() const { return errorCount; }
    // The reply timeout in force for the next job, in seconds.
    double ReplyTimeout() const;
    // Overrides Config.ini's reply timeout (seconds > 0); 0 goes back to it.
    void SetReplyTimeout(double seconds) { replyTimeoutOverride = seconds; }
    bool CharacterCounting() const;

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
    // The job has sent its last line and every line has been answered.
    void Sig_jobFinished(int errors);
    // The job ended early (port lost or disconnected, file unreadable).
    void Sig_jobStopped(QString reason);
    // The job paused by itself (no answer within the reply timeout).
    void Sig_jobPaused(QString reason);

public slots:
    // Starts streaming the job file when idle; otherwise does nothing.
    void SlotPrint(QString gcodefile);
    // Pause: stops sending and sends the dialect's pause command.
    void SlotStop();
    // Resume: sends the dialect's resume command, then the stream goes on.
    void SlotRecov();
    // Cancel: ends the stream, forgets what is in flight, resets the reader and
    // sends the dialect's stop commands.
    void SlotCancle();
    // Ends the stream and switches the laser off ("M107"; grbl: "!" then 0x18)
    // without moving the machine; for a program that is about to close the port.
    void StopSafely();
    // Sends the stream's next commands while the pacing allows; at the end of a
    // job, once every line is answered, sends "G90".
    void AddToSender();
    // A gathered text from the machine, for the log pane.
    void ReadArduino(QString cmd);
    // Frame preview: queues the commands tracing r twice in the machine's
    // dialect (see the protocol above), sends the first and streams the rest
    // like a job. Refused while a job is under way.
    void GenBounding(QRectF r);
    void SetBounding(QQueue<QString> a, bool bounddraws);
    void ResetBounding();
    // Forwards one command of the main window to the port as it is.
    void SlotUIWrite(QString s);
    void SlotDisconnect();
    void SlotConnect();

private slots:
    void SlotMachineAnswer(QString line);
    void SlotCommandSent(QString text);
    void SlotReplyTimeout();

private:
    enum class Stream { None, Job, Preview };

    // One line handed to the port and not answered yet.
    struct InFlight {
        QString line;
        int bytes;         // on the wire, line feed included
        qint64 jobLine;    // its number among the job's lines; 0: not a job line
    };

    void LoadSettings();
    bool Send(const QString &text, qint64 jobLine = 0);
    void SendCommands(const MachineCommands &commands);
    bool PacingAllows(const QString &line) const;
    bool TakeNextCommand();
    void FinishJob();
    void EndStream();
    void StopJob(const QString &reason);
    void ForgetInFlight();
    void PauseSending();
    void WatchReplies(bool restart);
    bool JobLinesInFlight() const;

    int jobState = 0;
    CPSerialPort *portPanel;
    std::unique_ptr<GSendModel> reader;
    QString pendingCommand;
    bool hasPending = false;   // pendingCommand is taken but not sent yet
    bool readerDone = false;   // the reader has handed out its last command
    bool boundingMode = false;
    QQueue<QString> boundingQueue;

    Stream activeStream = Stream::None;
    QQueue<InFlight> unanswered;  // lines handed to the port, oldest first
    int bytesInFlight = 0;
    int textsSent = 0;            // texts the port took, to tell a refused send
    qint64 sendingJobLine = 0;    // the job line being handed to the port now

    qint64 linesSent = 0;
    qint64 linesAnswered = 0;
    int errorCount = 0;

    std::unique_ptr<MachineProtocol> protocol;
    double configTimeout = 0;
    double replyTimeoutOverride = 0;
    QTimer *replyTimer;
};
