#include "machine/gsendmodel.h"

#include "common/machineconfig.h"
#include "gcode/jobclock.h"
#include "gcode/gcodefile.h"
#include "gcode/linetimer.h"
#include "common/workingfiles.h"

#include "machine/machinelog.h"

#include <QDebug>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kEndOfJob = QStringLiteral("end");

// Plain moves only: G1 (or G0), a space, nothing but the letters w, d, s and
// spaces, then X and Y with unsigned numbers.
const QString kG1Move = QStringLiteral("G1 [wds]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
const QString kG0Move = QStringLiteral("G0 [wds]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
const QString kLayerCount = QStringLiteral(";Layer count: *([0-9]*)");
const QString kTotalTime = QStringLiteral(";TIME: *([0-9]*)");

// Everything before the last ";" of a line, spaces included.
const QRegularExpression &CommentCut()
{
    static const QRegularExpression re(QStringLiteral("(.*) *;"));
    return re;
}

// The expressions of one measuring pass; each pass has its own, so passes on
// different threads share nothing.
struct LineMeter {
    QRegularExpression g1{kG1Move}, g0{kG0Move}, layers{kLayerCount}, time{kTotalTime};
    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;

    void Measure(const QString &line, GSendModel::Measure &m)
    {
        if (line.startsWith(QLatin1Char('G')))
            ++m.commandCount;
        if (line.contains(QLatin1Char(';')))
            MeasureComment(line, m);
        QRegularExpressionMatch move = g1.match(line);
        if (!move.hasMatch())
            move = g0.match(line);
        if (!move.hasMatch())
            return;
        const float x = move.captured(1).toFloat();  // an empty or malformed number reads 0
        const float y = move.captured(2).toFloat();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }

    void MeasureComment(const QString &line, GSendModel::Measure &m)
    {
        const QRegularExpressionMatch layerMatch = layers.match(line);
        if (layerMatch.hasMatch())
            qCDebug(lcMachine) << "total layers is :" << layerMatch.captured(1);
        const QRegularExpressionMatch timeMatch = time.match(line);
        if (timeMatch.hasMatch()) {
            qCDebug(lcMachine) << "total time is :" << timeMatch.captured(1);
            bool ok = false;
            const int seconds = timeMatch.captured(1).toInt(&ok);
            if (ok) {
                m.estimatedSeconds = seconds;
                m.timeFromComment = true;
            }
        }
    }

    QRectF Bounds() const { return QRectF(minX, minY, maxX - minX, maxY - minY); }
};

} // namespace

GSendModel::GSendModel() : fileName(QString::fromLatin1(WorkingFile::kStreamedJob)), file(fileName), stream(&file)
{
    stream.setCodec("UTF-8");
}

GSendModel::~GSendModel()
{
    StopMeasuring();
    file.close();
}

GSendModel::Measure GSendModel::MeasureFile(const QString &path, const std::atomic<bool> &stop,
                                            const std::function<void(const QString &)> &perLine)
{
    Measure m;
    QFile in(path);
    LineMeter meter;
    // Without a ";TIME:" comment, the file's running time is the motion
    // model's, as an export or `--estimate` gives it: the lines are read by
    // the one G-code reader, as --estimate reads them (a file that holds a NUL
    // byte or does not end has no such time).
    const MachineConfig::Values machine = MachineConfig::Load();
    Gcode::JobClock clock(Gcode::MotionLimits::Uniform(machine.maxRate, machine.acceleration, machine.junctionDeviation)
                              .WithZ(machine.maxRateZ, machine.accelerationZ));
    Gcode::BlockClock runner(clock);
    bool complete = false;
    if (in.open(QIODevice::ReadOnly)) {
        Gcode::GcodeFile gcode(&in);
        Gcode::TextLine text;
        Gcode::Block block;
        bool stopped = false;
        while (!(stopped = stop.load(std::memory_order_relaxed)) && gcode.NextLine(text)) {
            const QString line = QString::fromUtf8(text.begin, int(text.end - text.begin));
            if (perLine)
                perLine(line);
            meter.Measure(line, m);
            if (gcode.Read(text, block))
                runner.Run(block);
            if (!IsSkipped(line + QLatin1Char('\n')) && ++m.streamLines % kTimeStep == 0)
                m.secondsAt.push_back(float(clock.Seconds()));
        }
        complete = !stopped && gcode.Stopped() == Gcode::ReadStop::None;
    }
    if (m.estimatedSeconds < 0 && complete && std::isfinite(clock.Seconds()))
        m.estimatedSeconds = int(std::min(clock.Seconds() + 0.5, double(std::numeric_limits<int>::max())));
    m.bounds = meter.Bounds();
    return m;
}

void GSendModel::OpenStream(const QString &path)
{
    StopMeasuring();
    fileName = path;
    fileLine = 0;
    firstLine = 1;
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qCDebug(lcMachine) << "Can't open the g-code file!" << fileName;
    // Re-attaching the device drops whatever the stream buffered of the last job.
    stream.setDevice(&file);
}

void GSendModel::OpenJob(const QString &path)
{
    OpenStream(path);
    const std::atomic<bool> never{false};
    measure = MeasureFile(path, never, [this](const QString &line) { emit SigWrite(line); });
    measured = true;
    qCDebug(lcMachine) << tr("total comands : %1").arg(measure.commandCount);
}

void GSendModel::StartJob(const QString &path, qint64 fromLine)
{
    OpenStream(path);
    firstLine = fromLine;
    measure = Measure();
    measured = false;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<Measure>();
    stopMeasuring = stop;
    QThread *thread = QThread::create([path, stop, result] { *result = MeasureFile(path, *stop); });
    thread->setParent(this);  // a thread still waited for goes with the reader
    measuring = thread;
    // Queued to this thread; a pass that was stopped is not taken.
    connect(thread, &QThread::finished, this, [this, thread, stop, result] {
        if (measuring == thread)
            measuring = nullptr;
        if (*stop)
            return;
        measure = *result;
        measured = true;
        qCDebug(lcMachine) << tr("total comands : %1").arg(measure.commandCount);
        emit SigMeasured();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void GSendModel::StopMeasuring()
{
    if (!measuring)
        return;
    *stopMeasuring = true;
    measuring->wait();
    measuring = nullptr;
}

bool GSendModel::IsSkipped(const QString &line)
{
    return line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('\n'))
           || line.startsWith(QLatin1String("M109"));
}

QString GSendModel::NextCommand()
{
    while (file.isOpen() && !stream.atEnd()) {
        const QString line = stream.readLine() + QLatin1Char('\n');
        if (++fileLine < firstLine || IsSkipped(line))
            continue;
        const QRegularExpressionMatch comment = CommentCut().match(line);
        currentCommand = comment.hasMatch() ? comment.captured(1) + QLatin1Char('\n') : line;
        qCDebug(lcMachine) << "read gcode:" << currentCommand;
        return currentCommand;
    }
    currentCommand = kEndOfJob;
    return currentCommand;
}

double GSendModel::SecondsLeft(qint64 done) const
{
    if (!measured || measure.estimatedSeconds < 0 || measure.streamLines <= 0)
        return -1;
    const double total = measure.estimatedSeconds;
    const std::size_t step = std::size_t(std::max<qint64>(done, 0) / kTimeStep);
    if (measure.timeFromComment || measure.secondsAt.empty())
        return total * (1 - std::min(1.0, double(done) / double(measure.streamLines)));
    const double at = step == 0 ? 0.0 : double(measure.secondsAt[std::min(step, measure.secondsAt.size()) - 1]);
    return std::max(0.0, total - at);
}

void GSendModel::ResetReader()
{
    currentCommand.clear();
    measure.commandCount = 0;
}
