#include "gcode/writer.h"

#include "gcode/linetimer.h"

#include "common/temporaryfiles.h"

#include <QFile>
#include <QFileInfo>

#if defined(__linux__)
#include <fcntl.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Gcode {

// Every finished mebibyte is handed to the disk while the rest is made, so the
// sync that hands the file over (app/filehandover.h) finds little left to
// write: 8 MB of outline G-code then syncs in 11 ms instead of 16-19 ms. A hint
// only; the file's bytes and errors are those of the writes. The requests are
// made on a thread of their own: one may wait while the disk's queue is full.
class WriteBehind {
public:
    static constexpr std::uint64_t kStretch = std::uint64_t(1) << 20;

    explicit WriteBehind(int fd) : fd(fd), thread([this] { Run(); }) {}
    ~WriteBehind()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_one();
        }
        thread.join();
    }
    // The file holds `end` bytes.
    void Written(std::uint64_t end)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        given = end;
        changed.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || given - handed >= kStretch; });
            if (stopping)
                return;
            const std::uint64_t from = handed, to = given;
            lock.unlock();
#if defined(__linux__)
            ::sync_file_range(fd, off64_t(from), off64_t(to - from), SYNC_FILE_RANGE_WRITE);
#endif
            lock.lock();
            handed = to;
        }
    }

    const int fd;
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t given = 0, handed = 0;
    bool stopping = false;
    std::thread thread;  // last: starts once the rest is set
};

Writer::Writer() : buffer_(new char[kCapacity]) {}


Writer::~Writer()
{
    if (file_)
        Discard();
}

bool Writer::Open(const char *fileName)
{
    // A file begun and never closed is dropped; its target stays as it was.
    writeBehind_.reset();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    temporary_.reset();
    used_ = 0;
    failed_ = false;
    error_ = 0;
    written_ = 0;
    toldWriteBehind_ = 0;
    fileName_ = fileName;
    // Refused where opening the file itself for writing would be.
    const QFileInfo target(QFile::decodeName(fileName));
    if (target.isDir() || (target.exists() && !target.isWritable())) {
        error_ = target.isDir() ? EISDIR : EACCES;
        return false;
    }
    temporary_ = std::make_unique<TemporaryFiles::Temporary>(QFile::decodeName(fileName));
    // Exclusive: the name is fresh, and never an existing file or link.
    file_ = std::fopen(temporary_->EncodedPath().constData(), "wx");
    if (!file_) {
        error_ = errno;
        temporary_.reset();
        return false;
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

void Writer::Fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

void Writer::WriteThrough(const char *data, std::size_t length)
{
    if (reader_)
        reader_->Read(data, length);
    if (text_)
        text_->append(data, length);
    if (file_ && !failed_ && std::fwrite(data, 1, length, file_) != length)
        Fail();
    written_ += length;
    StartWriteBack();
}

void Writer::StartWriteBack()
{
#if defined(__linux__)
    if (!file_ || failed_ || written_ - toldWriteBehind_ < WriteBehind::kStretch)
        return;
    if (!writeBehind_)
        writeBehind_ = std::make_unique<WriteBehind>(fileno(file_));
    writeBehind_->Written(written_);
    toldWriteBehind_ = written_;
#endif
}

void Writer::Flush()
{
    WriteThrough(buffer_.get(), used_);
    used_ = 0;
}

void Writer::OpenText(std::string *text)
{
    text_ = text;
    used_ = 0;
    failed_ = false;
    written_ = 0;
}

bool Writer::Close()
{
    if (text_) {
        Flush();
        text_ = nullptr;
        return true;
    }
    if (!file_)
        return false;
    Flush();
    writeBehind_.reset();
    if (std::fclose(file_) != 0)
        Fail();
    file_ = nullptr;
    if (failed_)
        return false;
    int why = 0;
    if (!temporary_->Commit(&why)) {
        errno = why;
        Fail();
        return false;
    }
    temporary_.reset();
    return true;
}

void Writer::Discard()
{
    writeBehind_.reset();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    used_ = 0;
    temporary_.reset();
    if (!fileName_.empty())
        std::remove(fileName_.c_str());
}

}  // namespace Gcode
