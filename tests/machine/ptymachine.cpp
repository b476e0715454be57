#include "ptymachine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

// Runs in the child between fork and exec.
void SocatProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(testPid)) // the test ended before the signal was armed
        ::_exit(1);
}

PtyPair::PtyPair()
{
    if (!dir.isValid())
        return;
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + HostPath(),
                 QStringLiteral("pty,raw,echo=0,link=") + MachinePath()});
    // Generous: on a loaded machine socat may take a while to make its links.
    if (!socat.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (QFileInfo::exists(HostPath()) && QFileInfo::exists(MachinePath())) {
            ready = true;
            return;
        }
        if (socat.waitForFinished(10)) // socat gave up: no pair will come
            return;
    }
}

void PtyPair::Unplug()
{
    socat.kill();
    socat.waitForFinished(5000);
}

PtyPair::~PtyPair()
{
    if (socat.state() != QProcess::NotRunning) {
        socat.kill();
        socat.waitForFinished(5000);
    }
}

MachineResponder::MachineResponder(const QString &path, Options opts) : options(std::move(opts))
{
    fd = ::open(QFileInfo(path).canonicalFilePath().toLocal8Bit().constData(),
                O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    termios tio;
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    thread = std::thread([this] { Run(); });
}

MachineResponder::~MachineResponder()
{
    stop = true;
    if (thread.joinable())
        thread.join();
    if (fd >= 0)
        ::close(fd);
}

namespace {

qint64 NowMicroseconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void MachineResponder::Run()
{
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        // Wake for bytes, or when the first delayed answer is due.
        qint64 waitUs = 20000;
        if (!delayed.empty())
            waitUs = std::max<qint64>(0, std::min(waitUs, delayed.front().first - NowMicroseconds()));
        const timespec wait{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        if (::ppoll(&p, 1, &wait, nullptr) > 0)
            ReadAvailable();
        SendDueAnswers(false);
        QByteArray line;
        while (!stop && !held && TakeLine(line)) {
            if (!options.answer || (options.answerLines >= 0 && answered >= options.answerLines)
                || (options.drops && options.drops(line)))
                continue;
            // Working on the line: whatever comes meanwhile waits in the buffer.
            working = true;
            ::usleep(options.workMicroseconds);
            ReadAvailable();
            std::lock_guard<std::mutex> lock(mutex);
            working = false;
            Answer(line);
            SendDueAnswers(false);
        }
    }
}

// grbl's own lines: its settings, version, laser mode switch and unlock; in
// alarm it refuses G-code. Empty: an ordinary line.
QByteArray MachineResponder::GrblAnswer(const QByteArray &line)
{
    if (line == "$$")
        return QStringLiteral("$30=%1\n$32=%2\n$110=6000.000\n$111=5000.000\n$112=500.000\n"
                              "$120=500.000\n$121=400.000\n$122=10.000\nok\n")
            .arg(options.maxS).arg(options.laserMode).toLatin1();
    if (line == "$I")
        return "[VER:1.1h.20190830:]\n[OPT:V,15,128]\nok\n";
    if (line.startsWith("$32=")) {
        options.laserMode = line.mid(4).toInt();
        return "ok\n";
    }
    if (line == "$X") {
        alarm = false;
        return "[MSG:Caution: Unlocked]\nok\n";
    }
    if (alarm && !line.startsWith('$'))
        return "error:9\n";
    return {};
}

void MachineResponder::Answer(const QByteArray &line)
{
    ++answered;
    const bool fails = options.fails && options.fails(line);
    QByteArray answer = options.noise
                        + (fails ? QStringLiteral("error:%1\n").arg(options.errorCode).toLatin1() : QByteArray("ok\n"));
    if (options.grblRealtime) {
        const QByteArray own = GrblAnswer(line);
        if (!own.isEmpty())
            answer = own;
        for (const QByteArray &word : line.split(' ')) {
            if (word.startsWith('X'))
                x = word.mid(1).toDouble();
            else if (word.startsWith('Y'))
                y = word.mid(1).toDouble();
        }
        runningUntil = NowMicroseconds() + options.movesMicroseconds;
    }
    if (options.alarmAfterLines >= 0 && answered == options.alarmAfterLines + 1 && !alarm) {
        // grbl stops, tells the alarm and restarts locked.
        Send(QStringLiteral("ALARM:%1\n").arg(options.alarmCode).toLatin1());
        alarm = true;
        buffer.clear();
        Send("\r\nGrbl 1.1h ['$' for help]\r\n[MSG:'$H'|'$X' to unlock]\r\n");
        return;
    }
    if (options.replyDelayMicroseconds <= 0) {
        Send(answer);
        return;
    }
    delayed.emplace_back(NowMicroseconds() + options.replyDelayMicroseconds, answer);
}

void MachineResponder::SendDueAnswers(bool all)
{
    const qint64 now = NowMicroseconds();
    std::size_t due = 0;
    while (due < delayed.size() && (all || delayed[due].first <= now))
        Send(delayed[due++].second);
    delayed.erase(delayed.begin(), delayed.begin() + due);
}

// grbl picks these bytes out of the stream as they arrive; they never reach
// the line buffer and get no answer.
void MachineResponder::TakeRealtime(QByteArray &bytes)
{
    QByteArray kept;
    for (char c : bytes) {
        if (c != '!' && c != '~' && c != '?' && c != '\x18') {
            kept += c;
            continue;
        }
        if (c == '?') {
            ++statusQueries;
            SendStatus();
            continue;
        }
        realtime += c;
        if (c == '!') {
            held = true;
        } else if (c == '~') {
            held = false;
        } else if (c == '\x18') {
            kept.clear();
            Reset();
        }
    }
    bytes = kept;
}

// Caller holds the mutex.
void MachineResponder::Reset()
{
    held = false;
    buffer.clear();
    delayed.clear();
    runningUntil = 0;
    Send("\r\nGrbl 1.1h ['$' for help]\r\n");
    if (options.lockedAfterReset) {
        alarm = true;
        Send("[MSG:'$H'|'$X' to unlock]\r\n");
    }
}

// Caller holds the mutex.
void MachineResponder::SendStatus()
{
    const bool moving = working || !buffer.isEmpty() || runningUntil > NowMicroseconds();
    const char *state = alarm ? "Alarm" : held ? (working ? "Hold:1" : "Hold:0") : moving ? "Run" : "Idle";
    Send(QStringLiteral("<%1|MPos:%2,%3,0.000|FS:%4,0>\n")
             .arg(QLatin1String(state))
             .arg(x, 0, 'f', 3)
             .arg(y, 0, 'f', 3)
             .arg(moving && !held ? 1200 : 0)
             .toLatin1());
}

void MachineResponder::ReadAvailable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        received.append(chunk, int(n));
        QByteArray bytes(chunk, int(n));
        if (options.grblRealtime)
            TakeRealtime(bytes);
        buffer.append(bytes);
        if (buffer.size() > largestFill)
            largestFill = buffer.size();
        if (buffer.size() > kBufferSize)
            overflowed = true;
    }
}

bool MachineResponder::TakeLine(QByteArray &line)
{
    std::lock_guard<std::mutex> lock(mutex);
    const int end = buffer.indexOf('\n');
    if (end < 0)
        return false;
    line = buffer.left(end);
    buffer.remove(0, end + 1);
    lines << QString::fromLatin1(line);
    return true;
}

void MachineResponder::Send(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EAGAIN) {
            ::usleep(100);
            continue;
        }
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

QByteArray MachineResponder::Received() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

QByteArray MachineResponder::Realtime() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return realtime;
}

QStringList MachineResponder::Lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

int MachineResponder::LineCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lines.size();
}

SparePty::SparePty()
{
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return;
    path = QString::fromLocal8Bit(::ptsname(master));
}

SparePty::~SparePty()
{
    if (master >= 0)
        ::close(master);
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start(2);
    loop.exec();
    return condition();
}
