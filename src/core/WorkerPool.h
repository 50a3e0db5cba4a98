#pragma once
// A few threads for background work the main thread may need at any moment:
// a job still queued when it is needed runs on the caller at once, one a
// worker already runs is waited for, so finishing a job never deadlocks.
// Threads start with the first job. When the pool goes, queued jobs are
// dropped and running ones are finished and joined. A pool of no workers
// (where there are no threads) runs each job when it is finished.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ch {

class WorkerPool {
public:
    struct Job;

    // One fewer than the processors this process may use, at most 4, at least
    // 1; none where the build has no threads.
    static unsigned defaultWorkers();
    explicit WorkerPool(unsigned workers = defaultWorkers());
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::shared_ptr<Job> submit(std::function<void()> work);
    // Returns once `job` has run (here, if no worker had taken it); rethrows
    // what the work threw.
    void finish(const std::shared_ptr<Job>& job);
    // The job's result is no longer wanted: a queued job is dropped unrun, one
    // a worker runs is waited for (it may write into what the caller frees).
    // True when it was dropped unrun.
    bool cancel(const std::shared_ptr<Job>& job);
    // The same without waiting: a queued job is dropped unrun (true); one a
    // worker runs is left to finish (false).
    bool dropIfQueued(const std::shared_ptr<Job>& job);
    // Whether `job` has run (or was dropped).
    bool done(const std::shared_ptr<Job>& job) const;
    unsigned workers() const { return workers_; }
    size_t threadsStarted() const;

private:
    void workerLoop();
    void run(Job& job);

    const unsigned workers_;
    mutable std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

struct WorkerPool::Job {
    enum class State { Queued, Running, Done };
    std::function<void()> work;
    State state = State::Queued;
    std::exception_ptr error;
};

}  // namespace ch
