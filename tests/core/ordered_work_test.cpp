#include "core/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OrderedWorkTest, ResultsArriveInIndexOrderForEveryJobCount) {
    for (const unsigned jobs : {1u, 2u, 7u, 64u}) {
        std::vector<size_t> delivered;
        std::atomic<int> badWorker{0};
        RunInOrder<std::string>(
            200, jobs,
            [&](size_t index, unsigned worker) {
                if (worker >= jobs) ++badWorker;
                return std::to_string(index);
            },
            [&](size_t index, std::string& result) {
                EXPECT_EQ(result, std::to_string(index));
                delivered.push_back(index);
            });
        ASSERT_EQ(delivered.size(), 200u) << jobs;
        for (size_t i = 0; i < delivered.size(); ++i)
            EXPECT_EQ(delivered[i], i) << jobs;
        EXPECT_EQ(badWorker, 0);
    }
}

TEST(OrderedWorkTest, WorkersStayWithinTheirLeadOverDelivery) {
    std::atomic<size_t> delivered{0};
    std::atomic<size_t> worstLead{0};
    RunInOrder<int>(
        300, 6,
        [&](size_t index, unsigned) {
            const size_t lead = index - delivered.load();
            size_t seen = worstLead.load();
            while (lead > seen && !worstLead.compare_exchange_weak(seen, lead)) {
            }
            return 0;
        },
        [&](size_t index, int&) { delivered = index + 1; }, 10);
    EXPECT_LE(worstLead.load(), 10u);
}

// With a byte bound, a slow delivery holds the workers back by what the waiting results weigh,
// however large the count window: here 3 results of 10 bytes may wait, and one more is always
// let through for the index being waited for, beside the one each worker has in hand.
TEST(OrderedWorkTest, WaitingResultsStayWithinTheirByteBound) {
    constexpr unsigned kJobs = 4;
    std::atomic<size_t> delivered{0};
    std::atomic<size_t> worstLead{0};
    std::vector<size_t> order;
    RunInOrder<std::string>(
        200, kJobs,
        [&](size_t index, unsigned) {
            const size_t lead = index - delivered.load();
            size_t seen = worstLead.load();
            while (lead > seen && !worstLead.compare_exchange_weak(seen, lead)) {
            }
            return std::string(10, 'x');
        },
        [&](size_t index, std::string&) {
            if (index % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            order.push_back(index);
            delivered = index + 1;
        },
        200, [](const std::string& result) { return result.size(); }, 30);
    EXPECT_LE(worstLead.load(), 3u + 1u + kJobs);
    ASSERT_EQ(order.size(), 200u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
}

// A failure is raised where the serial run would raise it: everything before it is delivered,
// nothing after it.
TEST(OrderedWorkTest, AFailureStopsTheRunAtItsIndex) {
    for (const unsigned jobs : {1u, 4u}) {
        std::vector<size_t> delivered;
        EXPECT_THROW(RunInOrder<int>(
                         100, jobs,
                         [](size_t index, unsigned) {
                             if (index == 37) throw std::runtime_error("37");
                             return int(index);
                         },
                         [&](size_t index, int&) { delivered.push_back(index); }),
                     std::runtime_error);
        ASSERT_EQ(delivered.size(), 37u) << jobs;
        EXPECT_EQ(delivered.back(), 36u);

        size_t calls = 0;
        EXPECT_THROW(RunInOrder<int>(
                         100, jobs, [](size_t index, unsigned) { return int(index); },
                         [&](size_t index, int&) {
                             ++calls;
                             if (index == 5) throw std::runtime_error("5");
                         }),
                     std::runtime_error);
        EXPECT_EQ(calls, 6u) << jobs;
    }
}

// Items added while the producer still runs are worked on at once: the producer here waits for
// the first item's work to begin before it adds the others (one job does it all after produce).
// Results still come in order, every item once, and a producer that fails stops the run.
TEST(OrderedWorkTest, WorkersStartOnTheFirstItemWhileMoreAreAdded) {
    for (const unsigned jobs : {1u, 2u, 7u}) {
        std::mutex mutex;
        std::condition_variable started;
        bool firstStarted = false;
        bool startedBeforeTheEnd = false;
        std::vector<size_t> delivered;
        RunInOrderAsAdded<std::string, int>(
            jobs,
            [&](auto&& add) {
                add(0);
                if (jobs > 1) {
                    std::unique_lock lock(mutex);
                    startedBeforeTheEnd = started.wait_for(lock, std::chrono::seconds(20),
                                                           [&] { return firstStarted; });
                }
                for (int item = 1; item < 150; ++item)
                    add(item);
            },
            [&](const int& item, size_t index, unsigned worker) {
                EXPECT_LT(worker, jobs);
                if (index == 0) {
                    std::lock_guard lock(mutex);
                    firstStarted = true;
                    started.notify_all();
                }
                return std::to_string(item);
            },
            [&](size_t index, const int& item, std::string& result) {
                EXPECT_EQ(result, std::to_string(item));
                EXPECT_EQ(size_t(item), index);
                delivered.push_back(index);
            },
            16, [](const std::string&) { return size_t(0); }, 0);
        EXPECT_EQ(startedBeforeTheEnd, jobs > 1) << jobs;
        ASSERT_EQ(delivered.size(), 150u) << jobs;
        for (size_t i = 0; i < delivered.size(); ++i)
            EXPECT_EQ(delivered[i], i) << jobs;

        size_t deliveries = 0;
        auto failingWalk = [&] {
            RunInOrderAsAdded<int, int>(
                jobs,
                [](auto&& add) {
                    for (int item = 0; item < 20; ++item)
                        add(item);
                    throw std::runtime_error("walk");
                },
                [](const int& item, size_t, unsigned) { return item; },
                [&](size_t, const int&, int&) { ++deliveries; }, 0,
                [](const int&) { return size_t(0); }, 0);
        };
        EXPECT_THROW(failingWalk(), std::runtime_error);
        EXPECT_EQ(deliveries, 0u) << jobs;
    }
}

TEST(OrderedWorkTest, JobCountZeroMeansOnePerHardwareThread) {
    EXPECT_EQ(EffectiveJobs(3), 3u);
    EXPECT_GE(EffectiveJobs(0), 1u);
    EXPECT_EQ(EffectiveJobs(-2), EffectiveJobs(0));
}

}  // namespace
