#include "raster/rowpipeline.h"

#include "gcode/writer.h"

#include <algorithm>

int RowPipeline::WorkersForThisMachine()
{
    // The scanning, timing and writing threads keep cores busy too; the text
    // of the rows takes about as long as scanning them, so a few workers
    // suffice.
    const int cores = int(std::thread::hardware_concurrency());
    return cores <= 1 ? 0 : std::clamp(cores - 3, 1, 3);
}

RowPipeline::RowPipeline(const RowTexts &texts, Gcode::Writer &out, RowTimer &timer, int workerCount)
    : texts(texts), out(out), timer(timer), inlineFormatter(texts), threaded(workerCount > 0)
{
    ring.resize(threaded ? std::size_t(workerCount) + 4 : 1);
    for (int i = 0; i < workerCount; ++i)
        workers.emplace_back([this] { Work(); });
    if (threaded) {
        writer = std::thread([this] { WriteInOrder(); });
        timing = std::thread([this] { TimeInOrder(); });
    }
}

RowPipeline::~RowPipeline()
{
    Finish();
}

// A slot is filled again once the batch it held is both written and timed.
RowBatch &RowPipeline::Filling()
{
    Slot &slot = ring[filled % ring.size()];
    if (!threaded || holding)
        return slot.batch;
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return filled < std::min(written, timed) + ring.size(); });
    slot.state = State::Filling;
    lock.unlock();
    slot.batch.Clear();
    holding = true;
    return slot.batch;
}

void RowPipeline::Submit()
{
    RowBatch &batch = Filling();
    if (!threaded) {
        timer.Time(batch);
        inlineFormatter.Format(batch);
        out.Text(batch.Text(), batch.textSize);
        batch.Clear();
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    ring[filled % ring.size()].state = State::Queued;
    holding = false;
    ++filled;
    changed.notify_all();
}

void RowPipeline::Finish()
{
    if (!threaded) {
        if (!ring.front().batch.Empty())
            Submit();
        return;
    }
    if (holding && !ring[filled % ring.size()].batch.Empty())
        Submit();
    holding = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finishing = true;
        changed.notify_all();
    }
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();
    writer.join();
    timing.join();
    threaded = false;  // nothing is left: a second Finish finds the batches empty
    for (Slot &slot : ring)
        slot.batch.Clear();
}

void RowPipeline::Work()
{
    RowFormatter formatter(texts);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return formatted < filled || finishing; });
        if (formatted == filled)
            return;  // finishing, and nothing is left
        Slot &slot = ring[formatted++ % ring.size()];
        slot.state = State::Formatting;
        lock.unlock();
        formatter.Format(slot.batch);
        lock.lock();
        slot.state = State::Formatted;
        changed.notify_all();
    }
}

void RowPipeline::WriteInOrder()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        Slot &slot = ring[written % ring.size()];
        changed.wait(lock, [this, &slot] {
            return (written < filled && slot.state == State::Formatted) || (finishing && written == filled);
        });
        if (written == filled)
            return;
        lock.unlock();
        out.Text(slot.batch.Text(), slot.batch.textSize);
        lock.lock();
        ++written;
        changed.notify_all();
    }
}

void RowPipeline::TimeInOrder()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return timed < filled || finishing; });
        if (timed == filled)
            return;
        const RowBatch &batch = ring[timed % ring.size()].batch;
        lock.unlock();
        timer.Time(batch);
        lock.lock();
        ++timed;
        changed.notify_all();
    }
}
