#pragma once
// Mono PCM that the mixer plays, kept as 16-bit (half the memory of floats:
// the two synthesised songs are about 7 MB this way). Long clips are made on
// a worker thread: the buffer is handed out at once and reads as ready when
// its samples are in.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ch {

struct SampleBuffer {
    static constexpr float kScale = 32767.0f;

    int sampleRate = 44100;
    std::vector<int16_t> pcm;  // mono; written once, before `ready`
    std::atomic<bool> ready{false};

    bool isReady() const { return ready.load(std::memory_order_acquire); }
    size_t size() const { return pcm.size(); }
    float sample(size_t i) const { return float(pcm[i]) * (1.0f / kScale); }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(pcm.size()) / sampleRate : 0.0; }

    // Stores -1..1 floats (anything beyond is clipped).
    void store(const std::vector<float>& samples) {
        pcm.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * kScale));
    }
    // The samples as -1..1 floats (tests, tools).
    std::vector<float> floats() const {
        std::vector<float> out(pcm.size());
        for (size_t i = 0; i < pcm.size(); ++i) out[i] = sample(i);
        return out;
    }

    // A ready buffer holding `samples` (tests, tools, effects made in place).
    static std::shared_ptr<SampleBuffer> of(const std::vector<float>& samples, int rate) {
        auto b = std::make_shared<SampleBuffer>();
        b->sampleRate = rate;
        b->store(samples);
        b->ready.store(true, std::memory_order_release);
        return b;
    }
};

}  // namespace ch
