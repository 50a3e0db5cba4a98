/*
 * Runs jobs on a few background threads, and on the caller when a job is needed before a thread
 * took it. One mutex guards the queue, the thread list and each job's state, and is let go while
 * the work itself runs. A job goes from Queued to Running to Done, or straight to Done when
 * dropped; whoever moves it out of Queued under the lock owns it, so it runs at most once.
 */
#include "core/WorkerPool.h"

#include <algorithm>

#include "core/Machine.h"

namespace ch {

unsigned WorkerPool::defaultWorkers() {
    if (!threadsAvailable()) return 0;
    // One processor stays the main thread's: background work must not slow a frame.
    const unsigned usable = usableProcessors();
    // 8 usable processors give 4 workers, 3 give 2, and 1 still gives 1.
    return std::clamp(usable > 1 ? usable - 1 : 1u, 1u, 4u);
}

WorkerPool::WorkerPool(unsigned workers) : workers_(threadsAvailable() ? std::max(workers, 1u) : 0u) {}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, or a worker about to sleep could miss the wake-up and the join would
        // never end.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
}

size_t WorkerPool::threadsStarted() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

std::shared_ptr<WorkerPool::Job> WorkerPool::submit(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        // The new job is already counted, so the first one starts a thread; a pool of 0 workers
        // starts none and leaves its jobs queued for finish.
        if (threads_.size() < workers_ && threads_.size() < queue_.size())
            threads_.emplace_back([this] { workerLoop(); });
    }
    queued_.notify_one();
    return job;
}

void WorkerPool::finish(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == Job::State::Queued) {
        std::erase(queue_, job);
        job->state = Job::State::Running;
        lock.unlock();
        run(*job);
        lock.lock();
        job->state = Job::State::Done;
        done_.notify_all();
    }
    done_.wait(lock, [&] { return job->state == Job::State::Done; });
    if (job->error) std::rethrow_exception(job->error);
}

bool WorkerPool::cancel(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == Job::State::Queued) {
        std::erase(queue_, job);
        // No notify is needed: finish and cancel wait only for jobs already running, and this one
        // was queued.
        job->state = Job::State::Done;
        return true;
    }
    done_.wait(lock, [&] { return job->state == Job::State::Done; });
    return false;
}

bool WorkerPool::dropIfQueued(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(mutex_);
    if (job->state != Job::State::Queued) return false;
    std::erase(queue_, job);
    job->state = Job::State::Done;
    return true;
}

bool WorkerPool::done(const std::shared_ptr<Job>& job) const {
    std::lock_guard lock(mutex_);
    return job->state == Job::State::Done;
}

void WorkerPool::run(Job& job) {
    try {
        job.work();
    } catch (...) {
        // Kept for finish to rethrow; let out here, it would end the program on a worker thread.
        job.error = std::current_exception();
    }
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        job->state = Job::State::Running;
        lock.unlock();
        run(*job);
        lock.lock();
        job->state = Job::State::Done;
        done_.notify_all();
    }
}

}  // namespace ch
