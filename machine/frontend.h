#pragma once
// The job controller: streams a G-code file, or the frame preview of a
// rectangle, to the machine and carries the main window's machine commands.
// Everything reaches the machine through the port panel (CPSerialPort).
//
// Pacing: a stream sends one command, then waits until every line handed to the
// panel has been answered before it sends the next, so the machine's small
// receive buffer never holds more than the line it works on (plus commands sent
// meanwhile by hand). The machine is expected to answer every line it
// receives, an empty one too, with one line beginning with "ok" or "error" (the
// grbl protocol); an "error" answer is logged and the stream goes on. Stream
// commands go out without their trailing line feed, one line each.
//
// Thread: derives from QThread but is never started; all slots run on the GUI
// thread and return at once, so the window stays responsive while a job runs.
// Owns its file reader. Units: preview rectangles in tenths of a millimetre,
// commands in millimetres and mm/min.
//
// Failures: a job file that does not open sends only the closing "G90"; a
// stream whose command the panel refuses (not connected, the panel shows its
// notice) or whose port is disconnected is abandoned.

#include <QQueue>
#include <QRectF>
#include <QString>
#include <QThread>

#include <memory>

class CPSerialPort;
class GSendModel;

class FrontEnd : public QThread {
    Q_OBJECT
public:
    FrontEnd(QObject *parent, CPSerialPort *port);
    ~FrontEnd() override;

    // 0 idle, 1 running, 2 paused.
    int JobState() const { return jobState; }
    bool BoundingMode() const { return boundingMode; }
    const QQueue<QString> &BoundingQueue() const { return boundingQueue; }
    const GSendModel &Reader() const { return *reader; }

signals:
    void Sig_toarduino(QString);
    void Sig_uishow(QString);
    void Sig_connected(bool);

public slots:
    // Starts streaming the job file when idle; otherwise does nothing.
    void SlotPrint(QString gcodefile);
    // Pause: stops sending and sends "M107".
    void SlotStop();
    // Resume: sends "1", then the stream goes on.
    void SlotRecov();
    // Cancel: ends the stream, resets the reader, sends "M107" then "G28 X Y".
    void SlotCancle();
    // Sends the stream's next command when it is running and nothing waits for
    // an answer; at the end of a job sends "G90".
    void AddToSender();
    // A gathered text from the machine, for the log pane.
    void ReadArduino(QString cmd);
    // Frame preview: queues the 16 commands tracing r twice, sends "M4 P0 \n"
    // and streams the queue like a job. Refused while a job is under way.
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

private:
    enum class Stream { None, Job, Preview };

    bool Send(const QString &text);
    void EndStream();

    int jobState = 0;
    CPSerialPort *portPanel;
    std::unique_ptr<GSendModel> reader;
    QString pendingCommand;
    bool boundingMode = false;
    QQueue<QString> boundingQueue;

    Stream activeStream = Stream::None;
    QQueue<QString> unanswered;  // lines handed to the port, oldest first
    int textsSent = 0;           // texts the port took, to tell a refused send
};
