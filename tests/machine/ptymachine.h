#pragma once
// Test stand-ins for the machine on the far end of a serial line.
//
// PtyPair starts socat with two linked pseudo-terminals: the program opens the
// host end like a serial port, a MachineResponder sits on the machine end.
// MachineResponder reads on a thread of its own into a receive buffer of 128
// bytes, as a small controller does, takes one line at a time out of it, works
// on it for a while and answers "ok" (or "error:20" for chosen lines). Bytes
// that arrive while it works pile up in the buffer; more than 128 of them is an
// overflow, which the responder records. SparePty is a free pseudo-terminal
// for port scans. WaitUntil runs the event loop until a condition holds.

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

    // Writes bytes to the host, as the machine's reply.
    void Send(const QByteArray &bytes);

private:
    void Run();
    void ReadAvailable();
    bool TakeLine(QByteArray &line);

    int fd = -1;
    Options options;
    std::atomic<bool> stop{false};
    std::atomic<bool> overflowed{false};
    std::atomic<int> largestFill{0};
    mutable std::mutex mutex;
    QByteArray buffer;   // the controller's receive buffer
    QByteArray received;
    QStringList lines;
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
