#pragma once
// The signals that ask a program to end (SIGINT from Ctrl-C, SIGTERM, SIGHUP
// when the terminal goes) reach the event loop as Sig_signal: the handler
// only writes the signal's number into a pipe, so nothing unsafe runs inside
// it. While a StopSignals lives, the three signals no longer end the process
// by themselves; the previous handlers come back when it goes.
// Thread: the object's (GUI) thread. One object at a time.

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // "SIGINT (Ctrl-C)", "SIGTERM", "SIGHUP".
    static QString Name(int signal);

signals:
    void Sig_signal(int signal);

private:
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[3] = {};
};
