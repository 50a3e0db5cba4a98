#pragma once
// Mono PCM that the mixer plays. Long clips are made on a worker thread: the
// buffer is handed out at once and reads as ready when its samples are in.
#include <atomic>
#include <memory>
#include <vector>

namespace ch {

struct SampleBuffer {
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1; written once, before `ready`
    std::atomic<bool> ready{false};

    bool isReady() const { return ready.load(std::memory_order_acquire); }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }

    // A ready buffer holding `pcm` (tests, tools, effects made in place).
    static std::shared_ptr<SampleBuffer> of(std::vector<float> pcm, int rate) {
        auto b = std::make_shared<SampleBuffer>();
        b->sampleRate = rate;
        b->samples = std::move(pcm);
        b->ready.store(true, std::memory_order_release);
        return b;
    }
};

}  // namespace ch
