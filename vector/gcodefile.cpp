#include "vector/gcodefile.h"

GcodeFile::GcodeFile() : buffer_(new char[kCapacity]) {}

GcodeFile::~GcodeFile()
{
    if (file_)
        Discard();
}

bool GcodeFile::Open(const char *fileName)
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

void GcodeFile::WriteThrough(const char *data, std::size_t length)
{
    if (file_ && !failed_ && std::fwrite(data, 1, length, file_) != length)
        failed_ = true;
}

void GcodeFile::Flush()
{
    WriteThrough(buffer_.get(), used_);
    used_ = 0;
}

bool GcodeFile::Close()
{
    if (!file_)
        return false;
    Flush();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

void GcodeFile::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    used_ = 0;
    if (!fileName_.empty())
        std::remove(fileName_.c_str());
}
