#include "gcode/gcodefile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace Gcode {

GcodeFile::GcodeFile(QIODevice *device) : device(device), chunk(new char[std::size_t(kChunkBytes)]) {}

GcodeFile::~GcodeFile() = default;

// The next chunk into the buffer; false at the end or where reading stops.
bool GcodeFile::Refill()
{
    if (atEnd)
        return false;
    qint64 room = kChunkBytes;
    if (byteLimit >= 0)
        room = std::min(room, byteLimit);
    const bool unsized = device && device->isSequential();
    if (unsized)
        room = std::min(room, unsizedLimit - bytesRead);
    const qint64 got = device && room > 0 ? device->read(chunk.get(), room) : 0;
    if (got < 0) {
        stop = ReadStop::ReadError;
        errorText = device->errorString();
    } else if (got == 0 && unsized && bytesRead >= unsizedLimit) {
        stop = ReadStop::Unending;
    }
    if (got <= 0) {
        atEnd = true;
        return false;
    }
    bytesRead += got;
    if (byteLimit >= 0)
        byteLimit -= got;
    at = chunk.get();
    end = at + got;
    // A UTF-8 byte order mark at the file's start is no part of the text
    // (senders drop it).
    const bool fileStart = bytesRead == got && (unsized || device->pos() == got);
    if (fileStart && got >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0)
        at += 3;
    // G-code is text: what follows a NUL byte is not read.
    if (const void *nul = std::memchr(at, 0, std::size_t(end - at))) {
        end = static_cast<const char *>(nul);
        stop = ReadStop::NulByte;
        atEnd = true;
    }
    return true;
}

bool GcodeFile::NextLine(TextLine &line)
{
    for (;;) {
        if (at && lines.Next(at, end, line))
            return true;
        if (!Refill())
            break;
    }
    if (stop == ReadStop::None && lines.Finish(line))
        return true;
    if (stop != ReadStop::None && stopLine == 0)
        stopLine = reader.Counts().lines + 1;
    return false;
}

bool GcodeFile::Next(Block &block)
{
    TextLine line;
    while (NextLine(line))
        if (reader.Read(line, block))
            return true;
    return false;
}

QString GcodeFile::StopText(ReadStop stop, std::int64_t line, const QString &error, qint64 unsizedLimit)
{
    switch (stop) {
    case ReadStop::None: break;
    case ReadStop::NulByte:
        return QStringLiteral("it holds a NUL byte in line %1: it is not G-code text (a damaged or binary "
                              "file?); reading stopped there")
            .arg(line);
    case ReadStop::Unending:
        return QStringLiteral("it did not end within %1 MiB (a device or a pipe?); reading stopped there")
            .arg(unsizedLimit >> 20);
    case ReadStop::ReadError:
        return QStringLiteral("it could not be read to its end (line %1): %2").arg(line).arg(error);
    }
    return QString();
}

LineStart StateBeforeLine(QIODevice *device, std::int64_t line)
{
    GcodeFile gcode(device);
    LineStart start;
    TextLine text;
    Block block;
    while (gcode.Counts().lines + 1 < line && gcode.NextLine(text))
        gcode.Read(text, block);
    start.state = gcode.State();
    start.counts = gcode.Counts();
    start.reached = gcode.Counts().lines + 1 >= line && gcode.NextLine(text);
    return start;
}

QString UnreadableInput(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("it is a link to nothing") : QStringLiteral("it does not exist");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    return QString();
}

bool OpenForReading(QFile &file, QString *why)
{
    QString reason = UnreadableInput(file.fileName());
    if (reason.isEmpty() && !file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    if (why)
        *why = reason;
    return reason.isEmpty();
}

} // namespace Gcode
