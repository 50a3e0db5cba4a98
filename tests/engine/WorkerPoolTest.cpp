// The scene library's parse-ahead pool: bounded, and a job needed now never
// waits behind others nor deadlocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "core/WorkerPool.h"

namespace ch::test {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, NeverRunsMoreThreadsThanItsWorkers) {
    EXPECT_GE(WorkerPool::defaultWorkers(), 1u);
    EXPECT_LE(WorkerPool::defaultWorkers(), 4u);
    WorkerPool pool(3);
    std::atomic<int> running{0}, most{0};
    std::vector<std::shared_ptr<WorkerPool::Job>> jobs;
    for (int i = 0; i < 24; ++i)
        jobs.push_back(pool.submit([&] {
            const int now = ++running;
            for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
            }
            std::this_thread::sleep_for(1ms);
            --running;
        }));
    for (auto& j : jobs) pool.finish(j);
    EXPECT_LE(pool.threadsStarted(), 3u);
    EXPECT_LE(most.load(), 4) << "three workers and the caller";
}

TEST(WorkerPool, AQueuedJobNeededNowRunsOnTheCallerAtOnce) {
    WorkerPool pool(1);
    std::atomic<bool> release{false};
    auto blocker = pool.submit([&] {
        while (!release) std::this_thread::sleep_for(1ms);
    });
    std::thread::id ranOn;
    auto needed = pool.submit([&] { ranOn = std::this_thread::get_id(); });
    pool.finish(needed);  // the only worker is busy: waiting for it would never end
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    release = true;
    pool.finish(blocker);
}

TEST(WorkerPool, ARunningJobIsWaitedForAndItsErrorComesBack) {
    WorkerPool pool(1);
    std::atomic<bool> started{false}, done{false};
    auto job = pool.submit([&] {
        started = true;
        std::this_thread::sleep_for(20ms);
        done = true;
        throw std::runtime_error("bad file");
    });
    while (!started) std::this_thread::sleep_for(1ms);
    EXPECT_THROW(pool.finish(job), std::runtime_error);
    EXPECT_TRUE(done);
}

TEST(WorkerPool, ACancelledJobIsDroppedUnrunOrWaitedForWhileItRuns) {
    WorkerPool pool(1);
    std::atomic<bool> started{false}, release{false}, finished{false}, queuedRan{false};
    auto running = pool.submit([&] {
        started = true;
        while (!release) std::this_thread::sleep_for(1ms);
        finished = true;
    });
    auto queued = pool.submit([&] { queuedRan = true; });
    while (!started) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(pool.cancel(queued)) << "still queued: dropped";
    std::thread letGo([&] {
        std::this_thread::sleep_for(20ms);
        release = true;
    });
    EXPECT_FALSE(pool.cancel(running)) << "already running: waited for";
    EXPECT_TRUE(finished) << "cancel returned before the running job wrote its result";
    letGo.join();
    pool.finish(queued);  // a dropped job counts as done: nothing waits on it for ever
    EXPECT_FALSE(queuedRan);
}

// The main thread lets go of a parse nobody wants any more without waiting
// for it: the running job is still held back when the call returns.
TEST(WorkerPool, DroppingARunningJobLeavesItRunningWithoutWaiting) {
    WorkerPool pool(1);
    std::atomic<bool> started{false}, release{false}, queuedRan{false};
    auto running = pool.submit([&] {
        started = true;
        while (!release) std::this_thread::sleep_for(1ms);
    });
    auto queued = pool.submit([&] { queuedRan = true; });
    while (!started) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(pool.dropIfQueued(queued)) << "still queued: dropped";
    EXPECT_TRUE(pool.done(queued));
    EXPECT_FALSE(pool.dropIfQueued(running)) << "already running: left alone";
    EXPECT_FALSE(pool.done(running)) << "and not waited for";
    release = true;
    pool.finish(running);
    EXPECT_TRUE(pool.done(running));
    EXPECT_FALSE(queuedRan);
}

TEST(WorkerPool, GoingAwayFinishesTheRunningJobAndDropsTheQueued) {
    std::atomic<bool> first{false}, second{false};
    {
        WorkerPool pool(1);
        std::atomic<bool> started{false};
        pool.submit([&] {
            started = true;
            std::this_thread::sleep_for(30ms);
            first = true;
        });
        pool.submit([&] { second = true; });
        while (!started) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace ch::test
