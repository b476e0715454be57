// Streaming throughput on the pseudo-terminal stand-in: one line per answer
// against grbl character counting, with a controller that spends 200 µs on a
// line and a link that delivers each answer 2 ms later (a USB serial adapter's
// latency). Prints lines per second of each and their ratio, three tries each.
#include "common/machineconfig.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/zrvtserialport.h"
#include "ptymachine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 3000;

double LinesPerSecond(bool counting)
{
    MachineConfig::Store(MachineConfig::kDialect, QStringLiteral("grbl"));
    MachineConfig::Store(MachineConfig::kStreaming, counting ? QStringLiteral("counting") : QStringLiteral("reply"));
    PtyPair pty;
    if (!pty.IsReady())
        return -1;
    MachineResponder::Options options;
    options.grblRealtime = true;
    options.workMicroseconds = 200;
    options.replyDelayMicroseconds = 2000;
    MachineResponder machine(pty.MachinePath(), options);
    CPSerialPort panel(nullptr);
    FrontEnd jobs(nullptr, &panel);
    bool opened = false, finished = false;
    QObject::connect(&panel, &CPSerialPort::Sig_portOpened, [&] { opened = true; });
    QObject::connect(&jobs, &FrontEnd::Sig_jobFinished, [&] { finished = true; });
    panel.ConnectTo(pty.HostPath());
    if (!WaitUntil([&] { return opened; }, 10000))
        return -1;
    QElapsedTimer clock;
    clock.start();
    jobs.SlotPrint(QStringLiteral("job.gcode"));
    if (!WaitUntil([&] { return finished; }, 300000) || machine.Overflowed())
        return -1;
    return kLines / (clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.machine.debug=false"));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QFile job(QStringLiteral("job.gcode"));
    if (!job.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < kLines; ++i)
        job.write(QStringLiteral("G1 X%1 Y%2 S%3\n").arg(i * 0.1, 0, 'f', 1).arg(i % 170).arg(i % 1000).toLatin1());
    job.close();
    std::printf("%d lines, 200 us work per line, 2 ms answer delay\n", kLines);
    std::printf("%-6s %14s %14s %8s\n", "try", "reply lines/s", "count lines/s", "ratio");
    for (int run = 1; run <= 3; ++run) {
        const double paced = LinesPerSecond(false), counted = LinesPerSecond(true);
        std::printf("%-6d %14.0f %14.0f %8.2f\n", run, paced, counted, counted / paced);
    }
    return 0;
}
