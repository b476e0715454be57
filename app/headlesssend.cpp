#include "app/headlesssend.h"

#include "app/stopsignals.h"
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
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <optional>
#include <variant>

#include <unistd.h>

namespace HeadlessSend {
namespace {

constexpr int kSuccess = 0, kFailed = 1, kBadCommandLine = 2;
constexpr int kProgressMs = 250;
// The longest wait for a stop in steps before the port is closed all the same.
constexpr int kStopWaitMs = FrontEnd::kHoldWaitMs + FrontEnd::kResetWaitMs + FrontEnd::kIdleWaitMs + 1000;

struct Options {
    QString file;
    QString port;
    double timeout = 0;  // 0: Config.ini's, or the streamer's default
    std::optional<MachineConfig::OnError> onError;
    qint64 fromLine = 1;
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
        timeout(QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS")),
        onError(QStringLiteral("on-error"), QString(), QStringLiteral("pause|stop|continue")),
        fromLine(QStringLiteral("from-line"), QString(), QStringLiteral("N"));
    parser.addOptions({send, port, timeout, onError, fromLine});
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
    if (parser.isSet(onError)) {
        MachineConfig::OnError choice;
        if (!MachineConfig::ParseOnError(parser.value(onError), choice))
            return Failure{kBadCommandLine, QStringLiteral("--on-error takes pause, stop or continue.")};
        o.onError = choice;
    }
    if (parser.isSet(fromLine)) {
        bool ok = false;
        o.fromLine = parser.value(fromLine).toLongLong(&ok);
        if (!ok || o.fromLine < 1)
            return Failure{kBadCommandLine, QStringLiteral("--from-line takes a line number from 1.")};
    }
    return o;
}

QString Clock(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// "Run X12.30 Y45.00 F1200 | Sent 1200 of 20002 lines, 1190 answered (6%),
// 0:12 elapsed, about 3:05 left": the machine's part only where it reports
// its state.
QString ProgressLine(const FrontEnd &jobs)
{
    const GSendModel &reader = jobs.Reader();
    QString line;
    const MachineStatus &machine = jobs.Status();
    if (machine.valid)
        line = QStringLiteral("%1 X%2 Y%3 F%4 | ")
                   .arg(machine.state)
                   .arg(machine.WorkX(), 0, 'f', 2)
                   .arg(machine.WorkY(), 0, 'f', 2)
                   .arg(machine.feed, 0, 'f', 0);
    line += QStringLiteral("Sent %1").arg(jobs.LinesSent());
    if (reader.IsMeasured() && reader.StreamLineCount() > 0) {
        const double done = double(jobs.LinesAnswered()) / double(reader.StreamLineCount());
        line += QStringLiteral(" of %1 lines, %2 answered (%3%)")
                    .arg(reader.StreamLineCount())
                    .arg(jobs.LinesAnswered())
                    .arg(int(std::min(done, 1.0) * 100));
    } else {
        line += QStringLiteral(" lines, %1 answered").arg(jobs.LinesAnswered());
    }
    line += QStringLiteral(", %1 elapsed").arg(Clock(qint64(jobs.ElapsedSeconds())));
    const double left = jobs.SecondsLeft();
    if (left >= 0)
        line += QStringLiteral(", about %1 left").arg(Clock(std::llround(left)));
    return line;
}

// Where grbl's own full power differs from what the files are written for.
QString SettingsWarning(const FrontEnd &jobs)
{
    const MachineConfig::Values config = MachineConfig::Load();
    const int fullS = int(std::lround(jobs.Settings().value(30, config.maxS)));
    if (fullS == config.maxS)
        return QString();
    return QStringLiteral("warning: grbl's full power is $30=%1, but the files are written for max_s=%2 "
                          "(Config.ini, group Machine): the laser's power is not what the job asks.")
        .arg(fullS).arg(config.maxS);
}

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
    if (o.onError)
        jobs.SetOnError(*o.onError);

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
        jobs.SlotPrintFrom(o.file, o.fromLine);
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
    QObject::connect(&jobs, &FrontEnd::Sig_jobPaused, &loop, [&](const QString &why) {
        // Nobody can answer here: a job that pauses stops, with the laser off.
        const qint64 line = jobs.LastAnsweredLine();
        const bool onError = jobs.PausedOnError();
        jobs.StopSafely();
        if (onError)
            end(kFailed, why.section(QLatin1Char('\n'), 0, 0) + QStringLiteral("; the job is stopped and the laser is off."));
        else if (line == 0)
            end(kFailed, QStringLiteral("The machine did not answer within %1 s, not even the job's first line; "
                                        "the job is stopped and the laser is off.").arg(jobs.ReplyTimeout()));
        else
            end(kFailed, QStringLiteral("The machine did not answer within %1 s after line %2; the job is stopped "
                                        "and the laser is off.").arg(jobs.ReplyTimeout()).arg(line));
    });
    QObject::connect(&jobs, &FrontEnd::Sig_machineSettings, &loop, [&] {
        const QString warning = SettingsWarning(jobs);
        if (!warning.isEmpty())
            err << (progressLines ? "\r\x1b[K" : "") << "kestrova: " << warning << '\n' << Qt::flush;
    });
    QObject::connect(&jobs, &FrontEnd::Sig_lineFailed, &loop, [&](const QString &told) {
        if (jobs.OnError() == MachineConfig::OnError::Continue)
            err << (progressLines ? "\r\x1b[K" : "") << "kestrova: " << told << '\n' << Qt::flush;
    });
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::Sig_signal, &loop, [&](int number) {
        jobs.StopSafely();
        end(kFailed, QStringLiteral("Stopped by %1 after %2 lines; the laser is off.")
                         .arg(StopSignals::Name(number)).arg(jobs.LinesSent()));
    });
    QTimer progress;
    if (progressLines) {
        QObject::connect(&progress, &QTimer::timeout, &loop, [&] {
            if (clock.isValid())
                err << '\r' << ProgressLine(jobs) << "\x1b[K" << Qt::flush;
        });
        progress.start(kProgressMs);
    }

    panel.ConnectTo(o.port);
    if (!outcome)
        loop.exec();
    progress.stop();
    if (progressLines && clock.isValid())
        err << '\r' << ProgressLine(jobs) << "\x1b[K\n" << Qt::flush;

    // A stop under way finishes before the port goes: the reset that switches
    // grbl's laser off follows its feed hold.
    if (jobs.Stopping() && panel.IsConnected()) {
        QEventLoop stopping;
        QObject::connect(&jobs, &FrontEnd::Sig_stopped, &stopping, &QEventLoop::quit);
        QObject::connect(&panel, &CPSerialPort::Sig_portFailed, &stopping, &QEventLoop::quit);
        QTimer::singleShot(kStopWaitMs, &stopping, &QEventLoop::quit);
        stopping.exec();
    }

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
