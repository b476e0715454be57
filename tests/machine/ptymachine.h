#pragma once
// Test stand-ins for the machine on the far end of a serial line.
//
// PtyPair starts socat with two linked pseudo-terminals: the program opens the
// host end like a serial port, a MachineResponder sits on the machine end.
// MachineResponder reads on a thread of its own into a receive buffer of 128
// bytes, as a small controller does, takes one line at a time out of it, works
// on it for a while and answers "ok" (or "error:20" for chosen lines). Bytes
// that arrive while it works pile up in the buffer; more than 128 of them is an
// overflow, which the responder records. It can also stop answering after a
// number of lines (a controller gone silent), put noise before an answer, hold
// each answer back for a link delay, and take grbl's real-time bytes out of
// the stream as grbl does. PtyPair::Unplug ends the far end, as an unplugged
// cable does. SparePty is a free pseudo-terminal for port scans. WaitUntil
// runs the event loop until a condition holds.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// socat, made to end with the test process even when that is killed (a suite
// that times out must not leave socat running).
class SocatProcess : public QProcess {
protected:
    void setupChildProcess() override;

private:
    qint64 testPid = QCoreApplication::applicationPid();
};

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool IsReady() const { return ready; }
    QString HostPath() const { return dir.path() + QStringLiteral("/host"); }
    QString MachinePath() const { return dir.path() + QStringLiteral("/machine"); }
    // Ends socat: the host end then reads as hung up.
    void Unplug();

private:
    QTemporaryDir dir;
    SocatProcess socat;
    bool ready = false;
};

class MachineResponder {
public:
    static constexpr int kBufferSize = 128;

    struct Options {
        bool answer = true;         // answer each line; false: only record
        int workMicroseconds = 100; // time spent on each line before its answer
        std::function<bool(const QByteArray &line)> fails; // lines answered "error:20"
        int answerLines = -1;       // answer only this many lines, then fall silent (-1: all)
        std::function<bool(const QByteArray &line)> drops; // lines taken but never answered
        QByteArray noise;           // written before every answer, on the same line
        int replyDelayMicroseconds = 0; // the link's delay: the answer leaves this much later,
                                        // while the machine goes on with the next line
        // grbl's real-time bytes ('!' hold, '~' resume, '?' status, 0x18 reset) are
        // taken out of the stream when they arrive: a hold stops answering until
        // '~', a reset empties the buffer and sends the start-up line, '?' is
        // answered with a status report (Idle, Run while lines wait or the
        // machine still moves, Hold:0 once held, Alarm) and the position of
        // the last G0/G1 line's X and Y. grbl's "$$" lists laserMode as $32
        // and maxS as $30, "$I" answers its version, "$32=n" sets laser mode,
        // "$X" unlocks an alarm; in alarm every G-code line is "error:9".
        bool grblRealtime = false;
        int laserMode = 1;
        int maxS = 1000;
        int errorCode = 20;          // the n of the "error:n" answers to `fails` lines
        int alarmAfterLines = -1;    // answered lines before "ALARM:alarmCode" (-1: never)
        int alarmCode = 1;
        bool lockedAfterReset = false; // a reset leaves the machine asking for "$X"
        int movesMicroseconds = 0;   // the machine keeps running this long after each answer
    };

    MachineResponder(const QString &path, Options options);
    MachineResponder(const QString &path) : MachineResponder(path, Options()) {}
    ~MachineResponder();
    bool IsOpen() const { return fd >= 0; }

    QByteArray Received() const;        // every byte that came in, in order
    QStringList Lines() const;          // complete lines taken out, line feed removed
    int LineCount() const;
    bool Overflowed() const { return overflowed; }
    int LargestFill() const { return largestFill; }

    QByteArray Realtime() const;        // the real-time bytes taken out, in order ('?' left out)
    int StatusQueries() const { return statusQueries; }
    bool InAlarm() const { return alarm; }

    // Writes bytes to the host, as the machine's reply.
    void Send(const QByteArray &bytes);

private:
    void Run();
    void ReadAvailable();
    void TakeRealtime(QByteArray &bytes);
    bool TakeLine(QByteArray &line);
    void Answer(const QByteArray &line);
    void SendDueAnswers(bool all);
    void SendStatus();
    void Reset();
    QByteArray GrblAnswer(const QByteArray &line);

    int fd = -1;
    Options options;
    std::atomic<bool> stop{false};
    std::atomic<bool> overflowed{false};
    std::atomic<int> largestFill{0};
    std::atomic<bool> held{false};
    std::atomic<bool> alarm{false};
    std::atomic<int> statusQueries{0};
    std::atomic<bool> working{false};
    std::atomic<qint64> runningUntil{0};  // µs
    double x = 0, y = 0;
    int answered = 0;
    mutable std::mutex mutex;
    QByteArray buffer;   // the controller's receive buffer
    QByteArray received;
    QByteArray realtime;
    QStringList lines;
    std::vector<std::pair<qint64, QByteArray>> delayed; // answers waiting for the link, due time in µs
    std::thread thread;
};

class SparePty {
public:
    SparePty();
    ~SparePty();
    QString Path() const { return path; }

private:
    int master = -1;
    QString path;
};

// Runs the event loop, blocking between events as the application does, until
// condition() is true or timeoutMs have passed; returns the last result.
// (QTest::qWait sleeps 10 ms between rounds, which would pace a stream itself.)
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);
