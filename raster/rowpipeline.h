#pragma once
// The scanned rows of a raster export made into text on several threads and
// written in order. The scanning thread fills batches of rows (Filling, then
// Submit); worker threads make their text (RowFormatter); one thread times
// the batches (RowTimer) and another writes their text to the file, both in
// the order the batches were submitted. The file, the estimate and the
// clock's time are those of one pass over the rows, whatever the threads'
// timing.
//
// With no workers, Submit makes, times and writes the batch itself.
//
// Threads: Filling, Submit and Finish on the scanning thread only; `out` and
// the timer (with its estimate and clock) are used by threads of their own
// until Finish returns, and must not be touched meanwhile. Memory: at most a
// few batches (workers + 4) are alive.
// Failure: the file's write errors are the writer's (Gcode::Writer::Close).

#include "raster/rowtext.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Gcode {
class Writer;
}

class RowPipeline {
public:
    // A batch is handed on once it holds about this many groups.
    static constexpr std::size_t kBatchGroups = 32768;

    // The workers worth starting on this machine (none on a single core).
    static int WorkersForThisMachine();

    RowPipeline(const RowTexts &texts, Gcode::Writer &out, RowTimer &timer, int workers);
    ~RowPipeline();  // Finish()
    RowPipeline(const RowPipeline &) = delete;
    RowPipeline &operator=(const RowPipeline &) = delete;

    // The batch being filled; the same one until Submit.
    RowBatch &Filling();
    void Submit();
    // Submits what is filled and waits until every batch is written.
    void Finish();

private:
    enum class State { Filling, Queued, Formatting, Formatted };
    struct Slot {
        RowBatch batch;
        State state = State::Filling;
    };

    void Work();
    void WriteInOrder();
    void TimeInOrder();

    const RowTexts &texts;
    Gcode::Writer &out;
    RowTimer &timer;
    RowFormatter inlineFormatter;  // with no workers
    bool threaded;

    std::vector<Slot> ring;
    std::size_t filled = 0;     // batches submitted
    std::size_t formatted = 0;  // of which a worker has taken
    std::size_t written = 0;    // of which the writer is done with
    std::size_t timed = 0;      // of which the timer is done with
    bool holding = false;  // the scanning thread holds the slot it fills
    bool finishing = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread> workers;
    std::thread writer, timing;
};
