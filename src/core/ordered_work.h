// Runs independent pieces of work (one per file, say) on a pool of threads and hands their results
// back on the calling thread in index order, so that what the caller prints or gathers is the same
// whatever the number of threads.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The number of threads a job count stands for: `jobs` itself when positive, else one per
// hardware thread.
inline unsigned EffectiveJobs(int jobs) {
    if (jobs > 0) return unsigned(jobs);
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls work(index, worker) for every index in 0 .. count - 1 and deliver(index, result) with
// what it returned, on the calling thread and in ascending index order. `worker` (0 .. jobs - 1)
// names the thread running the call, so the caller can keep one set of thread-confined state per
// worker. With one job (or one piece of work) everything runs on the calling thread, one index
// after the other. Workers run at most `ahead` indexes past the last one delivered, which bounds
// the results held at a time. An exception from work() is raised by this call when its index
// would have been delivered, one from deliver() at once; the other threads stop at their next
// index and are joined first, so nothing runs on after this call returns.
//
// With `weigh` (bytes a result holds) and `heldLimit`, workers also start no new index while the
// results waiting for delivery hold more than `heldLimit` bytes, except the next one to deliver:
// the window is then bounded by what it holds rather than by a count alone.
template <class Result, class Work, class Deliver, class Weigh>
void RunInOrder(std::size_t count, unsigned jobs, Work&& work, Deliver&& deliver, std::size_t ahead,
                Weigh&& weigh, std::size_t heldLimit) {
    jobs = unsigned(std::min<std::size_t>(std::max(jobs, 1u), count));
    if (jobs <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            Result result = work(index, 0u);
            deliver(index, result);
        }
        return;
    }
    if (ahead < jobs) ahead = std::size_t(jobs) * 4;

    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        std::size_t weight = 0;
        bool done = false;
    };
    std::vector<Slot> ring(ahead);  // index i waits in ring[i % ahead]
    std::mutex mutex;
    std::condition_variable workReady;    // a worker may take the next index
    std::condition_variable resultReady;  // the caller may deliver the next index
    std::size_t next = 0;                 // the next index to hand out
    std::size_t delivered = 0;            // indexes below this one are delivered
    std::size_t awaited = count;          // the index the caller waits for, if any
    std::size_t held = 0;                 // bytes of the results waiting for delivery
    bool stop = false;

    auto runWorker = [&](unsigned worker) {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                workReady.wait(lock, [&] {
                    return stop || next >= count ||
                           (next < delivered + ahead && (held <= heldLimit || next == delivered));
                });
                if (stop || next >= count) return;
                index = next++;
            }
            Slot slot;
            std::size_t weight = 0;
            try {
                slot.result.emplace(work(index, worker));
                weight = weigh(*slot.result);
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            slot.weight = weight;
            bool wanted;
            {
                std::lock_guard lock(mutex);
                held += weight;
                ring[index % ahead] = std::move(slot);
                wanted = index == awaited;
            }
            // Waking the caller for any other index would only put it to sleep again.
            if (wanted) resultReady.notify_one();
        }
    };

    std::vector<std::thread> threads;
    // Stops and joins the workers however this call ends.
    struct Joiner {
        std::vector<std::thread>& threads;
        std::mutex& mutex;
        bool& stop;
        std::condition_variable& workReady;
        ~Joiner() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            workReady.notify_all();
            for (std::thread& thread : threads)
                if (thread.joinable()) thread.join();
        }
    } joiner{threads, mutex, stop, workReady};
    threads.reserve(jobs);
    for (unsigned worker = 0; worker < jobs; ++worker)
        threads.emplace_back(runWorker, worker);

    for (std::size_t index = 0; index < count; ++index) {
        Slot slot;
        bool belowAgain;
        {
            std::unique_lock lock(mutex);
            Slot& waiting = ring[index % ahead];
            awaited = index;
            resultReady.wait(lock, [&] { return waiting.done; });
            awaited = count;
            slot = std::move(waiting);
            waiting = Slot();
            delivered = index + 1;
            const bool wasOver = held > heldLimit;
            held -= slot.weight;
            belowAgain = wasOver && held <= heldLimit;
        }
        // One slot came free, so one waiting worker may go on; all of them when the bytes held
        // dropped below the limit again.
        if (belowAgain)
            workReady.notify_all();
        else
            workReady.notify_one();
        if (slot.error) std::rethrow_exception(slot.error);
        deliver(index, *slot.result);
    }
}

template <class Result, class Work, class Deliver>
void RunInOrder(std::size_t count, unsigned jobs, Work&& work, Deliver&& deliver,
                std::size_t ahead = 0) {
    RunInOrder<Result>(
        count, jobs, std::forward<Work>(work), std::forward<Deliver>(deliver), ahead,
        [](const Result&) { return std::size_t(0); }, std::size_t(0));
}
