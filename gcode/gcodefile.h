#pragma once
// A G-code file (or any device) read through the one reader
// (gcode/linereader.h), block after block or line after line, in 1 MiB
// chunks: memory is the chunk and one line, never the file.
//
// Reading stops early, and says why (Stopped), where the text cannot be a
// G-code file: at a NUL byte (a damaged or binary file: "/dev/zero" stops at
// once), after kMostUnsizedBytes of a device that has no size (a pipe or a
// character device that may never end), or at a read error. A UTF-8 byte
// order mark at the start is passed over. A part of a file
// can be read on its own (SetByteLimit, from a given state: SetState).
//
// Threads: one object per thread; it reads the device it is given, which must
// stay open while it is used.
//
// Use:
//     Gcode::GcodeFile gcode(&file);
//     Gcode::Block block;
//     while (gcode.Next(block)) { ... }
//     gcode.Counts(), gcode.Stopped()

#include "gcode/linereader.h"

#include <QString>

#include <memory>

class QFile;
class QIODevice;

namespace Gcode {

enum class ReadStop { None, ReadError, NulByte, Unending };

class GcodeFile {
public:
    static constexpr qint64 kChunkBytes = qint64(1) << 20;
    static constexpr qint64 kMostUnsizedBytes = qint64(1) << 30;

    explicit GcodeFile(QIODevice *device);
    ~GcodeFile();
    GcodeFile(const GcodeFile &) = delete;
    GcodeFile &operator=(const GcodeFile &) = delete;

    // Reads at most `bytes` from the device (before the first read): a part
    // of a file that ends at a line end.
    void SetByteLimit(qint64 bytes) { byteLimit = bytes; }
    // Starts from `state` instead of the defaults (before the first read).
    void SetState(const ModalState &state) { reader.SetState(state); }
    // The most bytes read from a device without a size (default
    // kMostUnsizedBytes).
    void SetUnsizedLimit(qint64 bytes) { unsizedLimit = bytes; }

    // The next block; false at the end of the input or where reading stopped.
    bool Next(Block &block);
    // The next line as text, and that line read (a line must be read before
    // the next is taken). For readers that look at the text too.
    bool NextLine(TextLine &line);
    bool Read(const TextLine &line, Block &block) { return reader.Read(line, block); }

    const ReadCounts &Counts() const { return reader.Counts(); }
    const ModalState &State() const { return reader.State(); }
    void RestartSkipped() { reader.RestartSkipped(); }

    ReadStop Stopped() const { return stop; }
    // The line where reading stopped (the one holding the NUL byte, or the
    // next one after the bytes read).
    std::int64_t StopLine() const { return stopLine; }
    // Why reading stopped, for people: "it holds a NUL byte in line 1: ...";
    // empty when it did not.
    QString StopText() const { return StopText(stop, stopLine, errorText, unsizedLimit); }
    static QString StopText(ReadStop stop, std::int64_t line, const QString &error,
                            qint64 unsizedLimit = kMostUnsizedBytes);
    const QString &ErrorText() const { return errorText; }

private:
    bool Refill();

    QIODevice *device;
    std::unique_ptr<char[]> chunk;
    const char *at = nullptr, *end = nullptr;
    bool atEnd = false;
    qint64 byteLimit = -1;  // bytes left to read; -1 for no limit
    qint64 bytesRead = 0;
    qint64 unsizedLimit = kMostUnsizedBytes;
    ReadStop stop = ReadStop::None;
    std::int64_t stopLine = 0;
    QString errorText;
    TextLines lines;
    LineReader reader;
};

// What line `line` (1-based) runs in: the modes, F, S and the tool in force,
// and the position where the line before it ended, read from the device's
// current position, which it leaves past line `line`. `reached` is false when
// the input has no such line (the state is then the one at its end) or
// reading stopped before it.
struct LineStart {
    ModalState state;
    ReadCounts counts;  // of the lines before it
    bool reached = false;
};
LineStart StateBeforeLine(QIODevice *device, std::int64_t line);

// Why `path` cannot be a G-code file to read, for people: "it does not
// exist", "it is a folder"; empty when it may be one.
QString UnreadableInput(const QString &path);
// Opens `file` (named already) to be read as G-code; false with the reason
// (UnreadableInput's, or the system's words).
bool OpenForReading(QFile &file, QString *why);

} // namespace Gcode
