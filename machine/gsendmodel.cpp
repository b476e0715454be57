#include "machine/gsendmodel.h"
#include "common/workingfiles.h"

#include "machine/machinelog.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kEndOfJob = QStringLiteral("end");

// Plain moves only: G1 (or G0), a space, nothing but the letters w, d, s and
// spaces, then X and Y with unsigned numbers.
const QRegularExpression &G1Move()
{
    static const QRegularExpression re(QStringLiteral("G1 [wds]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)"));
    return re;
}

const QRegularExpression &G0Move()
{
    static const QRegularExpression re(QStringLiteral("G0 [wds]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)"));
    return re;
}

const QRegularExpression &LayerCount()
{
    static const QRegularExpression re(QStringLiteral(";Layer count: *([0-9]*)"));
    return re;
}

const QRegularExpression &TotalTime()
{
    static const QRegularExpression re(QStringLiteral(";TIME: *([0-9]*)"));
    return re;
}

// Everything before the last ";" of a line, spaces included.
const QRegularExpression &CommentCut()
{
    static const QRegularExpression re(QStringLiteral("(.*) *;"));
    return re;
}

} // namespace

GSendModel::GSendModel() : fileName(QString::fromLatin1(WorkingFile::kStreamedJob)), file(fileName), stream(&file)
{
    stream.setCodec("UTF-8");
}

GSendModel::~GSendModel()
{
    file.close();
}

void GSendModel::OpenJob(const QString &path)
{
    commandCount = 0;
    fileName = path;
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qCDebug(lcMachine) << "Can't open the g-code file!" << fileName;
    // Re-attaching the device drops whatever the stream buffered of the last job.
    stream.setDevice(&file);
    const qint64 start = file.isOpen() ? stream.pos() : 0;

    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
    while (file.isOpen() && !stream.atEnd()) {
        const QString line = stream.readLine();
        emit SigWrite(line);
        MeasureLine(line, minX, minY, maxX, maxY);
    }
    jobBounds = QRectF(minX, minY, maxX - minX, maxY - minY);

    if (file.isOpen())
        stream.seek(start);
    qCDebug(lcMachine) << tr("total comands : %1").arg(commandCount);
}

void GSendModel::MeasureLine(const QString &line, float &minX, float &minY, float &maxX, float &maxY)
{
    if (line.startsWith(QLatin1Char('G')))
        ++commandCount;
    const QRegularExpressionMatch layers = LayerCount().match(line);
    if (layers.hasMatch())
        qCDebug(lcMachine) << "total layers is :" << layers.captured(1);
    const QRegularExpressionMatch time = TotalTime().match(line);
    if (time.hasMatch())
        qCDebug(lcMachine) << "total time is :" << time.captured(1);

    QRegularExpressionMatch move = G1Move().match(line);
    if (!move.hasMatch())
        move = G0Move().match(line);
    if (!move.hasMatch())
        return;
    const float x = move.captured(1).toFloat();  // an empty or malformed number reads 0
    const float y = move.captured(2).toFloat();
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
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
        if (IsSkipped(line))
            continue;
        const QRegularExpressionMatch comment = CommentCut().match(line);
        currentCommand = comment.hasMatch() ? comment.captured(1) + QLatin1Char('\n') : line;
        qCDebug(lcMachine) << "read gcode:" << currentCommand;
        return currentCommand;
    }
    currentCommand = kEndOfJob;
    return currentCommand;
}

void GSendModel::ResetReader()
{
    currentCommand.clear();
    commandCount = 0;
}
