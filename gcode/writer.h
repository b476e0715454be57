#pragma once
// One G-code file being written: a 1 MiB character buffer of our own in front
// of one unbuffered stdio stream opened in text mode, so each "\n" reaches the
// disk as the platform's line end. Lines are composed piecewise (text,
// numbers, or characters put straight into the buffer) and ended with EndLine.
//
// The file is written whole or not at all: Open writes to a temporary file
// beside it (common/temporaryfiles.h), which Close renames over it once every
// byte has reached the file; until then the file keeps what it held.
//
// Failure: Open and Close report failure; a write error is remembered, the rest
// of the file is then dropped, and Close reports it; Error() gives the errno
// of the first failure (ENOSPC for a full disk). Discard removes the
// temporary and the file (as a failed job leaves no file behind); so does the
// destructor of a file that was never closed.
// Not copyable; one thread at a time. On Linux the disk is asked to write each
// finished mebibyte right away, on a thread of the writer's own so that writing
// never waits for the disk's queue, and a later sync of the file is short.
//
// A reader may be attached (SetReader): it is given every byte in file order
// as the buffer goes to the file, which is how a job is timed while it is
// written by a writer that does not tell the job clock its moves itself. A
// writer that tells the clock some of its lines itself takes the reader off
// for them: what was written before reaches the old reader first.

#include "common/numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace TemporaryFiles {
class Temporary;
}

namespace Gcode {

class LineTimer;
class WriteBehind;

class Writer {
public:
    static constexpr std::size_t kCapacity = std::size_t(1) << 20;  // larger than any Begin request

    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Starts the file (a name in the file system's encoding) anew.
    bool Open(const char *fileName);
    bool Open(const std::string &fileName) { return Open(fileName.c_str()); }
    // Writes into `text` instead of a file (lines a program sends itself).
    void OpenText(std::string *text);
    bool Close();    // flushes, closes and renames; false if anything failed to reach the file
    int Error() const { return error_; }  // errno of the first failure; 0 when none
    // Every byte written from now on also goes to `reader` (none: no more);
    // the bytes written so far are flushed to the file and the old reader.
    void SetReader(LineTimer *reader)
    {
        Flush();
        reader_ = reader;
    }
    void Discard();  // closes, deletes the temporary and the file

    void Text(const char *text, std::size_t length)
    {
        if (length > kCapacity - used_) {
            Flush();
            if (length > kCapacity) {
                WriteThrough(text, length);
                return;
            }
        }
        std::memcpy(buffer_.get() + used_, text, length);
        used_ += length;
    }
    void Text(const char *text) { Text(text, std::strlen(text)); }
    void Text(const std::string &text) { Text(text.data(), text.size()); }
    void Fixed(double value, int decimals)
    {
        Reserve(GcodeNumbers::kMaxNumberChars);
        Commit(GcodeNumbers::FormatFixedHalfEven(Position(), value, decimals));
    }
    void Int(long value)
    {
        Reserve(GcodeNumbers::kMaxNumberChars);
        Commit(GcodeNumbers::FormatInteger(Position(), value));
    }
    void EndLine()
    {
        Reserve(1);
        buffer_[used_++] = '\n';
    }
    void Line(const char *text)
    {
        Text(text);
        EndLine();
    }
    void Line(const std::string &text)
    {
        Text(text);
        EndLine();
    }

    // Room for up to maxBytes (at most kCapacity) written directly; Commit
    // takes the end of what was written.
    char *Begin(std::size_t maxBytes)
    {
        Reserve(maxBytes);
        return Position();
    }
    void Commit(const char *end) { used_ = std::size_t(end - buffer_.get()); }

private:
    char *Position() { return buffer_.get() + used_; }
    void Reserve(std::size_t n)
    {
        if (kCapacity - used_ < n)
            Flush();
    }
    void Flush();
    void Fail();  // remembers the first failure and its errno
    void WriteThrough(const char *data, std::size_t length);
    void StartWriteBack();

    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::FILE *file_ = nullptr;
    std::string *text_ = nullptr;  // OpenText's target
    std::string fileName_;
    std::unique_ptr<TemporaryFiles::Temporary> temporary_;
    bool failed_ = false;
    int error_ = 0;
    std::uint64_t written_ = 0;       // bytes given to the file
    std::uint64_t toldWriteBehind_ = 0;  // of which the write-behind was told
    std::unique_ptr<WriteBehind> writeBehind_;
    LineTimer *reader_ = nullptr;
};

}  // namespace Gcode
