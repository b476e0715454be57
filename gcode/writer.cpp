#include "gcode/writer.h"

#include "gcode/linetimer.h"

#if defined(__linux__)
#include <fcntl.h>
#endif

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

// The reader's bytes handed to a thread that reads them in order. At most a
// few buffers are on their way: a writer ahead of the reader waits.
class ReaderBeside {
public:
    explicit ReaderBeside(LineTimer &reader) : reader(reader), thread([this] { Run(); }) {}
    // Waits until every byte given is read.
    ~ReaderBeside()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ending = true;
            changed.notify_all();
        }
        thread.join();
    }
    void Give(const char *data, std::size_t length)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return queued.size() < kInFlight; });
        std::vector<char> bytes;
        if (!spare.empty()) {
            bytes = std::move(spare.back());
            spare.pop_back();
        }
        lock.unlock();
        bytes.assign(data, data + length);
        lock.lock();
        queued.push_back(std::move(bytes));
        changed.notify_all();
    }

private:
    static constexpr std::size_t kInFlight = 4;

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return !queued.empty() || ending; });
            if (queued.empty())
                return;
            std::vector<char> bytes = std::move(queued.front());
            queued.pop_front();
            lock.unlock();
            reader.Read(bytes.data(), bytes.size());
            lock.lock();
            spare.push_back(std::move(bytes));
            changed.notify_all();
        }
    }

    LineTimer &reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<char>> queued;
    std::vector<std::vector<char>> spare;
    bool ending = false;
    std::thread thread;  // last: starts once the rest is set
};

Writer::Writer() : buffer_(new char[kCapacity]) {}

void Writer::SetReaderBeside(LineTimer *reader)
{
    SetReader(nullptr);
    if (reader)
        readerBeside_ = std::make_unique<ReaderBeside>(*reader);
}

void Writer::EndReaderBeside()
{
    readerBeside_.reset();
}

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
    written_ = 0;
    toldWriteBehind_ = 0;
    writeBehind_.reset();
    return true;
}

void Writer::WriteThrough(const char *data, std::size_t length)
{
    if (reader_)
        reader_->Read(data, length);
    else if (readerBeside_)
        readerBeside_->Give(data, length);
    if (file_ && !failed_ && std::fwrite(data, 1, length, file_) != length)
        failed_ = true;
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

bool Writer::Close()
{
    if (!file_)
        return false;
    Flush();
    EndReaderBeside();
    writeBehind_.reset();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

void Writer::Discard()
{
    EndReaderBeside();
    writeBehind_.reset();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    used_ = 0;
    if (!fileName_.empty())
        std::remove(fileName_.c_str());
}

}  // namespace Gcode
