/*
 * Looks a clip name up in a fixed recipe table and hands out its shared sample buffer, making the
 * samples the first time that name is asked for. Short effects are synthesised on the calling
 * thread, while long music goes to a queue served by a worker started on first need. So get can
 * return a buffer that is not ready yet, and wait blocks until it is. One mutex guards the buffer
 * map, the queue and the stop flag; synthesis itself runs outside it.
 */
#include "platform/audio/AudioLibrary.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/ClipSynth.h"

namespace ch {

namespace {

struct Recipe {
    const char* name;
    std::vector<float> (*make)(const synth::Context&);
    bool loops;
    bool background;  // long to make: the worker thread makes it
};

constexpr Recipe kRecipes[] = {
    {"click", synth::click, false, false},          {"engine", synth::engine, true, false},
    {"skid", synth::skid, true, false},             {"wind", synth::wind, true, false},
    {"brake", synth::brake, false, false},          {"finish", synth::finish, false, false},
    {"coin", synth::coin, false, false},            {"lock", synth::lock, false, false},
    {"menu_music", synth::menuMusic, true, true},   {"level_music", synth::levelMusic, true, true},
};

const Recipe* recipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

// Ready is stored last, with release order, so a thread that sees isReady also sees the finished
// samples. A cancelled run leaves it false.
void fill(SampleBuffer& b, const Recipe& r, const std::atomic<bool>* cancel) {
    synth::Context ctx;
    ctx.rate = AudioLibrary::kSampleRate;
    ctx.cancel = cancel;
    b.sampleRate = ctx.rate;
    b.samples = r.make(ctx);
    if (!ctx.cancelled()) b.ready.store(true, std::memory_order_release);
}

// Buffers made so far and the worker that makes the long ones. At exit the
// worker is told to give up and joined before the buffers go.
class Store {
public:
    ~Store() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            cancel_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    std::shared_ptr<SampleBuffer> get(const Recipe& r) {
        std::unique_lock lock(m_);
        auto it = buffers_.find(r.name);
        if (it != buffers_.end()) return it->second;
        auto b = std::make_shared<SampleBuffer>();
        // Stored before its samples exist, so a second caller shares this buffer instead of making
        // the clip twice. That caller may find even a short effect unready.
        buffers_.emplace(r.name, b);
        if (r.background) {
            queue_.push_back({&r, b});
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
            wake_.notify_all();
        } else {
            // Short: make it right here, outside the lock.
            lock.unlock();
            fill(*b, r, nullptr);
            // Ready was set without the lock. Taking the lock before notifying means a waiter that
            // has just found the buffer unready is already asleep and gets the signal.
            lock.lock();
            done_.notify_all();
        }
        return b;
    }

    // Shutdown ends the wait too, so the buffer may still be unready on return.
    void waitReady(const SampleBuffer& b) {
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return b.isReady() || stop_; });
    }

private:
    struct Job {
        // Points into the static kRecipes table, so it stays valid while the job is queued.
        const Recipe* recipe;
        std::shared_ptr<SampleBuffer> buffer;
    };

    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            fill(*job.buffer, *job.recipe, &cancel_);
            lock.lock();
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::map<std::string, std::shared_ptr<SampleBuffer>, std::less<>> buffers_;
    std::deque<Job> queue_;
    // Atomic because synthesis reads it without holding m_.
    std::atomic<bool> cancel_{false};
    bool stop_ = false;
    std::thread worker_;
};

Store& store() {
    static Store s;
    return s;
}

}  // namespace

bool AudioLibrary::has(std::string_view name) { return recipe(name) != nullptr; }

const std::vector<std::string>& AudioLibrary::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Recipe& r : kRecipes) v.emplace_back(r.name);
        return v;
    }();
    return all;
}

bool AudioLibrary::loops(std::string_view name) {
    const Recipe* r = recipe(name);
    return r && r->loops;
}

std::shared_ptr<const SampleBuffer> AudioLibrary::get(std::string_view name) {
    const Recipe* r = recipe(name);
    return r ? store().get(*r) : nullptr;
}

std::shared_ptr<const SampleBuffer> AudioLibrary::wait(std::string_view name) {
    auto b = get(name);
    if (b && !b->isReady()) store().waitReady(*b);
    return b;
}

// Music may still be in progress when this returns; use wait for a clip that must be complete.
void AudioLibrary::prepareAll() {
    // Music first, so the worker starts on it while the effects are made here.
    for (const Recipe& r : kRecipes)
        if (r.background) store().get(r);
    for (const Recipe& r : kRecipes)
        if (!r.background) store().get(r);
}

}  // namespace ch
