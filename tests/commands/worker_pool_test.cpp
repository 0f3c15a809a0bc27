/*
 * Checks a thread pool that runs jobs side by side up to a cap, queues the rest, lets idle workers
 * end and drops queued jobs when destroyed. Jobs report progress through atomics, a latch and
 * promises, which the tests wait on or poll, so that they depend little on exact timing.
 */
#include "commands/worker_pool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace quietpad {

namespace {

using namespace std::chrono_literals;

// Polls until `done` holds or a generous deadline passes.
template <class F> bool eventually(F done) {
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace

TEST(WorkerPool, EveryJobRunsAtOnceUpToTheCapThenWaitsForAFreeWorker) {
    struct Case {
        std::size_t max_threads;
        int jobs;
        int at_once;
    };
    // With {3, 5, 3}, three jobs start and block, and the other two wait in the queue until the
    // release lets a worker finish.
    constexpr Case kCases[] = {{32, 8, 8}, {3, 5, 3}, {1, 2, 1}};
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.max_threads);
        commands::WorkerPool pool(c.max_threads);
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        for (int i = 0; i < c.jobs; ++i)
            pool.post([&, released] {
                ++started;
                released.wait();
                ++finished;
            });
        ASSERT_TRUE(eventually([&] { return started.load() == c.at_once; }));
        // The ones beyond the cap stay queued while every worker is held.
        std::this_thread::sleep_for(50ms);
        // Checked again after the pause, because a job started beyond the cap might show up late.
        EXPECT_EQ(started.load(), c.at_once);
        EXPECT_LE(pool.thread_count(), c.max_threads);
        release.set_value();
        ASSERT_TRUE(eventually([&] { return finished.load() == c.jobs; }));
    }
}

TEST(WorkerPool, IdleWorkersEndAndNewJobsStillRun) {
    commands::WorkerPool pool(8, 20ms);
    EXPECT_EQ(pool.thread_count(), 0u);
    std::latch first(4);
    for (int i = 0; i < 4; ++i)
        pool.post([&] { first.count_down(); });
    first.wait();
    // With no worker left, the job posted next can run only if the pool starts a new one.
    ASSERT_TRUE(eventually([&] { return pool.thread_count() == 0; }));

    std::promise<void> ran;
    pool.post([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

TEST(WorkerPool, DestructionLetsRunningJobsFinishAndDropsQueuedOnes) {
    std::atomic<int> ran{0};
    {
        commands::WorkerPool pool(1);
        std::promise<void> started;
        pool.post([&] {
            started.set_value();
            std::this_thread::sleep_for(50ms);
            ++ran;
        });
        // The single worker is busy, so this job stays queued. Adding 100 makes a wrong run
        // obvious: 101 instead of 1.
        pool.post([&] { ran += 100; });
        // Makes sure the first job is running, not still queued, when the pool is destroyed at the
        // end of the block.
        started.get_future().wait();
    }
    EXPECT_EQ(ran.load(), 1);
}

} // namespace quietpad
