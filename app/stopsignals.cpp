/*
 * Carries SIGINT, SIGTERM and SIGHUP from the signal handler through a pipe to a socket notifier,
 * which emits them as Sig_signal in the event loop. The pipe is global to the process, because a
 * handler receives nothing but the signal's number.
 */
#include "app/stopsignals.h"

#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
int signalPipe[2] = {-1, -1};

void OnSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // Without a pipe no handler is installed, and the null notifier tells the destructor there is
    // nothing to restore.
    if (::pipe(signalPipe) != 0)
        return;
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Reads until the non-blocking pipe is empty, since several signals may be waiting.
        while (::read(signalPipe[0], &byte, 1) == 1)
            emit Sig_signal(int(byte));
    });
    // Installed last, when pipe and notifier are ready to take a signal.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    // The old handlers return before the pipe closes, so OnSignal can't write to a closed
    // descriptor.
    if (notifier) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &previous[i], nullptr);
    }
    notifier.reset();
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

QString StopSignals::Name(int signal)
{
    switch (signal) {
    case SIGINT: return QStringLiteral("Ctrl-C");
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}
