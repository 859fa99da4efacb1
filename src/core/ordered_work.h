// Runs independent pieces of work (one per file, say) on a pool of threads and hands their results
// back on the calling thread in index order, so that what the caller prints or gathers is the same
// whatever the number of threads.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// Runs work(item, index, worker) for each item that produce(add) adds, in the order added, and
// calls deliver(index, item, result) with what it returned, on the calling thread and in
// ascending index order, once produce has returned. produce runs on the calling thread and calls
// add(item) for each piece of work as it finds it: the workers start on the first item while
// later ones are still being found (a worker thread is started whenever an item waits and no
// worker is free, up to `jobs`). `worker` (0 .. jobs - 1) names the thread running the call, so
// the caller can keep one set of thread-confined state per worker; an item is not changed once
// added. With one job everything runs on the calling thread: produce, then each item's work and
// delivery in turn. Workers run at most `ahead` indexes past the last one delivered; with `weigh`
// (bytes a result holds) they also start no new index while the results waiting for delivery
// hold more than `heldLimit` bytes, except the next one to deliver. An exception from work() is
// raised by this call when its index would have been delivered, one from produce() or deliver()
// at once; the other threads stop at their next index and are joined first, so nothing runs on
// after this call returns.
template <class Result, class Item, class Produce, class Work, class Deliver, class Weigh>
void RunInOrderAsAdded(unsigned jobs, Produce&& produce, Work&& work, Deliver&& deliver,
                       std::size_t ahead, Weigh&& weigh, std::size_t heldLimit) {
    // Items keep their place while more are added (a deque moves none of its elements), so a
    // worker reads its item without the lock.
    std::deque<Item> items;
    if (jobs <= 1) {
        produce([&](Item item) { items.push_back(std::move(item)); });
        for (std::size_t index = 0; index < items.size(); ++index) {
            Result result = work(std::as_const(items[index]), index, 0u);
            deliver(index, std::as_const(items[index]), result);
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
    std::size_t added = 0;                // items added so far
    bool closed = false;                  // produce has returned: no item comes after `added`
    std::size_t delivered = 0;            // indexes below this one are delivered
    std::size_t awaited = SIZE_MAX;       // the index the caller waits for, if any
    std::size_t held = 0;                 // bytes of the results waiting for delivery
    unsigned idle = 0;                    // workers waiting for an index
    unsigned waking = 0;                  // of those, the ones woken that have not yet taken one
    bool stop = false;

    auto runWorker = [&](unsigned worker) {
        for (;;) {
            std::size_t index;
            const Item* item;
            bool chain;
            {
                std::unique_lock lock(mutex);
                ++idle;
                workReady.wait(lock, [&] {
                    return stop || (closed && next >= added) ||
                           (next < added && next < delivered + ahead &&
                            (held <= heldLimit || next == delivered));
                });
                --idle;
                if (waking > 0) --waking;
                if (stop || next >= added) return;
                index = next++;
                item = &items[index];
                // The next sleeper is woken here rather than by the caller, whose walk is the
                // run's critical path: one wake-up per item there would cost it a call each.
                chain = next < added && idle > waking;
                if (chain) ++waking;
            }
            if (chain) workReady.notify_one();
            Slot slot;
            try {
                slot.result.emplace(work(*item, index, worker));
                slot.weight = weigh(*slot.result);
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            bool wanted;
            {
                std::lock_guard lock(mutex);
                held += slot.weight;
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

    produce([&](Item item) {
        bool start = false;
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            items.push_back(std::move(item));
            ++added;
            // Each worker already woken takes one waiting item, and wakes the next sleeper
            // itself while more wait; a thread is started when none sleeps.
            if (added - next > waking) {
                if (idle > waking)
                    wake = waking == 0;
                else
                    start = threads.size() < jobs;
            }
            if (wake) ++waking;
        }
        if (start)
            threads.emplace_back(runWorker, unsigned(threads.size()));
        else if (wake)
            workReady.notify_one();
    });
    {
        std::lock_guard lock(mutex);
        closed = true;
    }
    workReady.notify_all();

    const std::size_t count = added;  // no other thread changes it now
    for (std::size_t index = 0; index < count; ++index) {
        Slot slot;
        bool belowAgain;
        {
            std::unique_lock lock(mutex);
            Slot& waiting = ring[index % ahead];
            awaited = index;
            resultReady.wait(lock, [&] { return waiting.done; });
            awaited = SIZE_MAX;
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
        deliver(index, std::as_const(items[index]), *slot.result);
    }
}

// Calls work(index, worker) for every index in 0 .. count - 1 and deliver(index, result) with
// what it returned, as RunInOrderAsAdded does for a list known in advance; with one piece of
// work it runs on the calling thread.
template <class Result, class Work, class Deliver, class Weigh>
void RunInOrder(std::size_t count, unsigned jobs, Work&& work, Deliver&& deliver, std::size_t ahead,
                Weigh&& weigh, std::size_t heldLimit) {
    RunInOrderAsAdded<Result, std::size_t>(
        unsigned(std::min<std::size_t>(std::max(jobs, 1u), count)),
        [count](auto&& add) {
            for (std::size_t index = 0; index < count; ++index)
                add(index);
        },
        [&work](std::size_t, std::size_t index, unsigned worker) { return work(index, worker); },
        [&deliver](std::size_t index, std::size_t, Result& result) { deliver(index, result); },
        ahead, std::forward<Weigh>(weigh), heldLimit);
}

template <class Result, class Work, class Deliver>
void RunInOrder(std::size_t count, unsigned jobs, Work&& work, Deliver&& deliver,
                std::size_t ahead = 0) {
    RunInOrder<Result>(
        count, jobs, std::forward<Work>(work), std::forward<Deliver>(deliver), ahead,
        [](const Result&) { return std::size_t(0); }, std::size_t(0));
}
