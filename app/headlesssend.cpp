#include "app/headlesssend.h"

#include "common/userprompts.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/gsendmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <memory>
#include <optional>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace HeadlessSend {
namespace {

constexpr int kSuccess = 0, kFailed = 1, kBadCommandLine = 2;
constexpr int kProgressMs = 250;

struct Options {
    QString file;
    QString port;
    double timeout = 0;  // 0: Config.ini's, or the streamer's default
};

struct Failure {
    int code;
    QString message;
};

std::variant<Options, Failure> Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption send(QStringLiteral("send"), QString(), QStringLiteral("FILE")),
        port(QStringLiteral("port"), QString(), QStringLiteral("DEVICE")),
        timeout(QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS"));
    parser.addOptions({send, port, timeout});
    if (!parser.parse(arguments))
        return Failure{kBadCommandLine, parser.errorText()};
    for (const QString &name : parser.optionNames()) {
        if (parser.optionNames().count(name) > 1)
            return Failure{kBadCommandLine, QStringLiteral("--%1 is given more than once.").arg(name)};
    }
    if (!parser.positionalArguments().isEmpty())
        return Failure{kBadCommandLine, QStringLiteral("--send takes no other input: %1.")
                                            .arg(parser.positionalArguments().first())};
    Options o;
    o.file = parser.value(send);
    o.port = parser.value(port);
    if (o.file.isEmpty())
        return Failure{kBadCommandLine, QStringLiteral("--send needs a G-code file.")};
    if (o.port.isEmpty())
        return Failure{kBadCommandLine, QStringLiteral("--port DEVICE is required with --send.")};
    if (parser.isSet(timeout)) {
        bool ok = false;
        o.timeout = parser.value(timeout).toDouble(&ok);
        if (!ok || !std::isfinite(o.timeout) || o.timeout <= 0 || o.timeout > 1e6)
            return Failure{kBadCommandLine, QStringLiteral("--timeout takes a number of seconds greater than 0.")};
    }
    return o;
}

QString Clock(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// "Sent 1200 of 20002 lines (6%), 0:12 elapsed, about 3:05 left"
QString ProgressLine(const FrontEnd &jobs, qint64 elapsedMs)
{
    const GSendModel &reader = jobs.Reader();
    QString line = QStringLiteral("Sent %1").arg(jobs.LinesSent());
    double done = -1;
    if (reader.IsMeasured() && reader.StreamLineCount() > 0) {
        done = double(jobs.LinesSent()) / double(reader.StreamLineCount());
        line += QStringLiteral(" of %1 lines (%2%)").arg(reader.StreamLineCount()).arg(int(done * 100));
    } else {
        line += QStringLiteral(" lines");
    }
    line += QStringLiteral(", %1 elapsed").arg(Clock(elapsedMs / 1000));
    if (done >= 0 && reader.EstimatedSeconds() >= 0)
        line += QStringLiteral(", about %1 left").arg(Clock(std::llround(reader.EstimatedSeconds() * (1 - done))));
    return line;
}

// Ctrl-C reaches the event loop through a pipe: the handler only writes a byte.
int interruptPipe[2] = {-1, -1};

void OnInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(interruptPipe[1], &byte, 1);
}

class InterruptWatch {
public:
    InterruptWatch()
    {
        if (::pipe(interruptPipe) != 0)
            return;
        ::fcntl(interruptPipe[1], F_SETFL, O_NONBLOCK);
        notifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous);
    }
    ~InterruptWatch()
    {
        ::sigaction(SIGINT, &previous, nullptr);
        notifier.reset();
        for (int &fd : interruptPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    QSocketNotifier *Notifier() const { return notifier.get(); }

private:
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous = {};
};

// Streams the job and returns the exit status with its summary line.
Failure Stream(const Options &o, QTextStream &err, bool progressLines)
{
    QFile check(o.file);
    if (!check.open(QIODevice::ReadOnly))
        return {kFailed, QStringLiteral("Cannot read %1: %2.").arg(o.file, check.errorString())};
    check.close();

    // The streamer's and the panel's notices are told in the summary instead.
    const UserPrompts::NoticeHandler previousHandler = UserPrompts::SetNoticeHandler([](const UserPrompts::Notice &, QWidget *) {});
    CPSerialPort panel(nullptr);
    FrontEnd jobs(nullptr, &panel);
    if (o.timeout > 0)
        jobs.SetReplyTimeout(o.timeout);

    QEventLoop loop;
    std::optional<Failure> outcome;
    QElapsedTimer clock;
    const auto end = [&](int code, const QString &message) {
        if (outcome)
            return;
        outcome = Failure{code, message};
        loop.quit();
    };
    QObject::connect(&panel, &CPSerialPort::Sig_portFailed, &loop, [&](const QString &why) { end(kFailed, why); });
    QObject::connect(&panel, &CPSerialPort::Sig_portOpened, &loop, [&] {
        clock.start();
        jobs.SlotPrint(o.file);
    });
    QObject::connect(&jobs, &FrontEnd::Sig_jobFinished, &loop, [&](int errors) {
        if (errors == 0)
            end(kSuccess, QStringLiteral("Sent %1 lines to %2 in %3; every line was answered ok.")
                              .arg(jobs.LinesSent()).arg(o.port, Clock(clock.elapsed() / 1000)));
        else
            end(kFailed, QStringLiteral("Sent %1 lines to %2 in %3; the job finished with %4 error%5.")
                             .arg(jobs.LinesSent()).arg(o.port, Clock(clock.elapsed() / 1000)).arg(errors)
                             .arg(errors == 1 ? QString() : QStringLiteral("s")));
    });
    QObject::connect(&jobs, &FrontEnd::Sig_jobStopped, &loop, [&](const QString &why) { end(kFailed, why); });
    QObject::connect(&jobs, &FrontEnd::Sig_jobPaused, &loop, [&] {
        jobs.StopSafely();
        // Answers come in order: the first line without one is the one after the answered ones.
        end(kFailed, QStringLiteral("The machine did not answer line %1 within %2 s; the job is stopped "
                                    "and the laser is off.").arg(jobs.LinesAnswered() + 1).arg(jobs.ReplyTimeout()));
    });
    InterruptWatch interrupt;
    if (interrupt.Notifier())
        QObject::connect(interrupt.Notifier(), &QSocketNotifier::activated, &loop, [&] {
            jobs.StopSafely();
            end(kFailed, QStringLiteral("Stopped by Ctrl-C after %1 lines; the laser is off.").arg(jobs.LinesSent()));
        });
    QTimer progress;
    if (progressLines) {
        QObject::connect(&progress, &QTimer::timeout, &loop, [&] {
            if (clock.isValid())
                err << '\r' << ProgressLine(jobs, clock.elapsed()) << "\x1b[K" << Qt::flush;
        });
        progress.start(kProgressMs);
    }

    panel.ConnectTo(o.port);
    if (!outcome)
        loop.exec();
    progress.stop();
    if (progressLines && clock.isValid())
        err << '\r' << ProgressLine(jobs, clock.elapsed()) << "\x1b[K\n" << Qt::flush;

    // Close the port once what was handed to it is written.
    if (panel.IsConnected()) {
        QEventLoop closing;
        QObject::connect(&panel, &CPSerialPort::Sig_portClosed, &closing, &QEventLoop::quit);
        QTimer::singleShot(5000, &closing, &QEventLoop::quit);
        panel.on_btnConnect_clicked();
        closing.exec();
    }
    UserPrompts::SetNoticeHandler(previousHandler);
    return *outcome;
}

}  // namespace

bool IsRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--send" || arg.startsWith("--send="))
            return true;
    }
    return false;
}

int Run(const QStringList &arguments, QTextStream &err, bool progressLines)
{
    std::variant<Options, Failure> parsed = Parse(arguments);
    const Failure result = std::holds_alternative<Options>(parsed)
                               ? Stream(std::get<Options>(parsed), err, progressLines)
                               : std::get<Failure>(parsed);
    err << "kestrova: " << result.message << '\n';
    if (result.code == kBadCommandLine)
        err << "Try 'kestrova --help'.\n";
    err.flush();
    return result.code;
}

int Main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTROVA_HEADLESS", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QApplication app(argc, argv);
    QTextStream err(stderr);
    return Run(QCoreApplication::arguments(), err, ::isatty(STDERR_FILENO) == 1);
}

}  // namespace HeadlessSend
