#pragma once
// One G-code file being written: a large character buffer in front of one
// unbuffered stdio stream opened in text mode, so lines end with the platform's
// line end. Lines are composed piecewise (text, numbers) and ended with EndLine.
//
// Failure: Open and Close report failure; a write error is remembered and
// reported by Close. Discard closes and removes the file. Not copyable; one
// thread.

#include "vector/numberformat.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

class GcodeFile {
public:
    GcodeFile();
    ~GcodeFile();
    GcodeFile(const GcodeFile &) = delete;
    GcodeFile &operator=(const GcodeFile &) = delete;

    bool Open(const char *fileName);
    bool Close();    // flushes and closes; false if anything failed to reach the file
    void Discard();  // closes and deletes the file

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
        Reserve(kMaxNumberChars);
        used_ = std::size_t(FormatFixed(buffer_.get() + used_, value, decimals) - buffer_.get());
    }
    void Int(long value)
    {
        Reserve(kMaxNumberChars);
        used_ = std::size_t(FormatInt(buffer_.get() + used_, value) - buffer_.get());
    }
    void EndLine()
    {
        Reserve(1);
        buffer_[used_++] = '\n';
    }
    // Room for up to maxBytes written directly; Commit takes the end of what was written.
    char *Begin(std::size_t maxBytes)
    {
        Reserve(maxBytes);
        return buffer_.get() + used_;
    }
    void Commit(const char *end) { used_ = std::size_t(end - buffer_.get()); }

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

private:
    static constexpr std::size_t kCapacity = 1 << 20;  // larger than any Begin request

    void Reserve(std::size_t n)
    {
        if (kCapacity - used_ < n)
            Flush();
    }
    void Flush();
    void WriteThrough(const char *data, std::size_t length);

    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::FILE *file_ = nullptr;
    std::string fileName_;
    bool failed_ = false;
};
