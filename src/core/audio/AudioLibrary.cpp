#include "core/audio/AudioLibrary.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "core/Machine.h"
#include "core/audio/ClipSynth.h"

namespace ch {

namespace {

struct Recipe {
    const char* name;
    std::vector<float> (*make)(const synth::Context&);
    bool loops;
    bool background;  // long to make: the worker thread makes it
    bool ahead = true;  // made by prepareAll: the level music waits until a level asks for it
    VoiceRole role = VoiceRole::Effect;
};

constexpr Recipe kRecipes[] = {
    {"click", synth::click, false, false},
    {"engine", synth::engine, true, false},
    {"skid", synth::skid, true, false},
    {"wind", synth::wind, true, false},
    {"brake", synth::brake, false, false},
    {"finish", synth::finish, false, false, true, VoiceRole::Cue},
    {"coin", synth::coin, false, false},
    {"lock", synth::lock, false, false},
    {"rain", synth::rain, true, false},
    {"dust", synth::dust, true, false},
    {"menu_music", synth::menuMusic, true, true, true, VoiceRole::Music},
    {"level_music", synth::levelMusic, true, true, false, VoiceRole::Music},
};

const Recipe* recipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

void fill(SampleBuffer& b, const Recipe& r, const std::atomic<bool>* cancel) {
    synth::Context ctx;
    ctx.rate = AudioLibrary::kSampleRate;
    ctx.cancel = cancel;
    b.sampleRate = ctx.rate;
    b.store(r.make(ctx));
    if (!ctx.cancelled()) b.ready.store(true, std::memory_order_release);
}

// Buffers made so far and the worker that makes the long ones. At exit the
// worker is told to give up and joined before the buffers go.
//
// Effects are kept for good. A song is a few megabytes and only one plays at
// a time, so the store keeps the song asked for last; another song goes once
// no voice plays it, and is made again when it is next asked for. Letting go
// happens here, on the game's thread, never on the mixer's: a buffer is only
// dropped while the store holds its last reference.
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

    // The clip's buffer, made at once if it is short (even when it waits in the
    // worker's queue: asked for now, it is needed now), else by the worker.
    std::shared_ptr<SampleBuffer> get(const Recipe& r) {
        std::unique_lock lock(m_);
        if (r.background) current_ = &r;
        auto it = buffers_.find(r.name);
        if (it != buffers_.end()) {
            auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.recipe == &r; });
            if (r.background || queued == queue_.end()) return it->second;
            queue_.erase(queued);
            return makeHere(lock, r, it->second);
        }
        auto b = std::make_shared<SampleBuffer>();
        buffers_.emplace(r.name, b);
        if (r.background) {
            queueLocked(r, b);
            return b;
        }
        return makeHere(lock, r, b);
    }

    // Queues the clip for the worker unless it is made or asked for already.
    void prepare(const Recipe& r) {
        std::lock_guard lock(m_);
        if (r.background && !current_) current_ = &r;
        if (buffers_.count(r.name)) return;
        auto b = std::make_shared<SampleBuffer>();
        buffers_.emplace(r.name, b);
        queueLocked(r, b);
    }

    void waitReady(const SampleBuffer& b) {
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return b.isReady() || stop_; });
    }

    // Drops the songs that are neither the current one nor played by any
    // voice (a queued or half-made song is held by its job, so it stays).
    // Once a frame: a look at the two songs only.
    bool releaseIdleSongs() {
        std::lock_guard lock(m_);
        if (keepAll_) return false;
        bool released = false;
        for (const Recipe& r : kRecipes) {
            if (!r.background || &r == current_) continue;
            const auto it = buffers_.find(r.name);
            if (it == buffers_.end() || it->second.use_count() != 1) continue;
            buffers_.erase(it);
            released = true;
        }
        return released;
    }

    void keepAll() {
        std::lock_guard lock(m_);
        keepAll_ = true;
    }

private:
    struct Job {
        const Recipe* recipe;
        std::shared_ptr<SampleBuffer> buffer;
    };

    std::shared_ptr<SampleBuffer> makeHere(std::unique_lock<std::mutex>& lock, const Recipe& r,
                                           std::shared_ptr<SampleBuffer> b) {
        lock.unlock();
        fill(*b, r, nullptr);
        lock.lock();
        done_.notify_all();
        return b;
    }

    void queueLocked(const Recipe& r, std::shared_ptr<SampleBuffer> b) {
        if (!threadsAvailable()) {
            // No worker to wait for: made now, on the one thread there is.
            fill(*b, r, &cancel_);
            return;
        }
        queue_.push_back({&r, std::move(b)});
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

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
    std::atomic<bool> cancel_{false};
    bool stop_ = false;
    const Recipe* current_ = nullptr;  // the song asked for (or made ahead) last
    bool keepAll_ = false;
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

VoiceRole AudioLibrary::role(std::string_view name) {
    const Recipe* r = recipe(name);
    return r ? r->role : VoiceRole::Effect;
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

void AudioLibrary::prepareAll() {
    // Effects first: they take milliseconds, the music a good part of a second.
    for (const Recipe& r : kRecipes)
        if (!r.background && r.ahead) store().prepare(r);
    for (const Recipe& r : kRecipes)
        if (r.background && r.ahead) store().prepare(r);
}

void AudioLibrary::makeAndKeepAll() {
    store().keepAll();
    for (const Recipe& r : kRecipes) wait(r.name);
}

bool AudioLibrary::releaseIdle() { return store().releaseIdleSongs(); }

}  // namespace ch
