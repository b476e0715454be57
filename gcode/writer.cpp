#include "gcode/writer.h"

#include "gcode/linetimer.h"

namespace Gcode {

Writer::Writer() : buffer_(new char[kCapacity]) {}

Writer::~Writer()
{
    if (file_)
        Discard();
}

bool Writer::Open(const char *fileName)
{
    file_ = std::fopen(fileName, "w");
    if (!file_)
        return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    fileName_ = fileName;
    used_ = 0;
    failed_ = false;
    return true;
}

void Writer::WriteThrough(const char *data, std::size_t length)
{
    if (reader_)
        reader_->Read(data, length);
    if (file_ && !failed_ && std::fwrite(data, 1, length, file_) != length)
        failed_ = true;
}

void Writer::Flush()
{
    WriteThrough(buffer_.get(), used_);
    used_ = 0;
}

bool Writer::Close()
{
    if (!file_)
        return false;
    Flush();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

void Writer::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    used_ = 0;
    if (!fileName_.empty())
        std::remove(fileName_.c_str());
}

}  // namespace Gcode
