#pragma once
// The small DSP kit the game's sounds and music are made with: oscillators,
// noise, filters, envelopes, a reverb and loop helpers. Everything is mono
// float at the rate it is given; nothing here allocates per sample.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ch::synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// sin(2 pi x) from a table with linear interpolation (error below 1e-6); x in cycles, any sign.
struct SinTable {
    static constexpr int kSize = 4096;
    float v[kSize + 1];
    SinTable();
};
extern const SinTable kSinTable;
inline float sinCycles(double x) {
    int64_t whole = static_cast<int64_t>(x);
    if (x < static_cast<double>(whole)) --whole;
    const double f = (x - static_cast<double>(whole)) * SinTable::kSize;
    int i = static_cast<int>(f);
    if (i >= SinTable::kSize) i = SinTable::kSize - 1;
    const float frac = static_cast<float>(f - i);
    return kSinTable.v[i] + (kSinTable.v[i + 1] - kSinTable.v[i]) * frac;
}

// e^(-t / tau) stepped one sample at a time.
class Decay {
public:
    Decay(float tau, double rate, float start = 1.0f)
        : k_(static_cast<float>(std::exp(-1.0 / (tau * rate)))), v_(start) {}
    float next() {
        const float v = v_;
        v_ *= k_;
        return v;
    }

private:
    float k_, v_;
};
inline float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float smoothstep(float u) { return u * u * (3.0f - 2.0f * u); }

// White noise in [-1, 1], repeatable from its seed.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<int32_t>(s_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [0, 1).
    float unit() { return 0.5f * (next() + 1.0f); }

private:
    uint32_t s_;
};

// Phase accumulator with band-limited saw and square (polyBLEP), plus sine and triangle.
class Osc {
public:
    void setFreq(double hz, double rate) { inc_ = hz / rate; }
    void setPhase(double p) { phase_ = p - std::floor(p); }
    double phase() const { return phase_; }
    float sine() {
        const float v = sinCycles(phase_);
        step();
        return v;
    }
    float saw() {
        const float v = static_cast<float>(2.0 * phase_ - 1.0 - blep(phase_, inc_));
        step();
        return v;
    }
    float square(double width = 0.5) {
        double v = phase_ < width ? 1.0 : -1.0;
        v += blep(phase_, inc_);
        double p2 = phase_ - width;
        if (p2 < 0) p2 += 1.0;
        v -= blep(p2, inc_);
        step();
        return static_cast<float>(v);
    }
    // The square less its mean (2 width - 1): a narrow square sits mostly
    // below zero, and every note played on it would carry that offset.
    float pulse(double width) { return square(width) - static_cast<float>(2.0 * width - 1.0); }
    float triangle() {
        const double p = phase_;
        step();
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    }

private:
    static double blep(double t, double dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0;
    }
    void step() {
        phase_ += inc_;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    }
    double phase_ = 0, inc_ = 0;
};

// State-variable filter (trapezoidal, stable under modulation).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void set(double cutoff, double q, double rate) {
        cutoff = std::fmin(std::fmax(cutoff, 10.0), rate * 0.45);
        const double g = std::tan(kPi * cutoff / rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Out process(float x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
    }
    float low(float x) { return process(x).low; }
    float band(float x) { return process(x).band; }
    float high(float x) { return process(x).high; }

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// One-pole smoother / low-pass.
class OnePole {
public:
    void set(double cutoff, double rate) { a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / rate)); }
    float low(float x) { return y_ += a_ * (x - y_); }
    float high(float x) { return x - low(x); }

private:
    float a_ = 1, y_ = 0;
};

// Attack-decay-sustain-release amplitude at time t of a note held for `held` seconds.
struct Adsr {
    float attack = 0.01f, decay = 0.1f, sustain = 1.0f, release = 0.1f;
    float at(float t, float held) const {
        auto level = [&](float x) {
            if (x < attack) return x / attack;
            x -= attack;
            if (x < decay) return 1.0f - (1.0f - sustain) * (x / decay);
            return sustain;
        };
        if (t < 0) return 0;
        if (t < held) return level(t);
        const float r = t - held;
        if (r >= release) return 0;
        return level(held) * (1.0f - r / release);
    }
    float length(float held) const { return held + release; }
};

// A small Schroeder-style room: four damped combs into two allpasses.
class Reverb {
public:
    explicit Reverb(double rate, float roomSize = 0.84f, float damping = 0.25f);
    float process(float x);

private:
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
    };
    std::array<Comb, 4> combs_;
    std::array<Allpass, 2> allpasses_;
    float feedback_, damp_;
};

// Turns a rendering of loop + fade samples into a seamless loop of `loop`
// samples: the overhang is crossfaded into the head. `equalPower` suits noise;
// period-aligned tonal material wants a linear fade.
std::vector<float> closeLoop(std::vector<float> rendered, size_t loop, size_t fade, bool equalPower);

// Scales so that the peak is `peak`; a silent buffer is left as it is.
void normalize(std::vector<float>& v, float peak);

// Takes off the average. For a loop that is pure DC (it repeats, so its
// mean is its 0 Hz and nothing else), which speakers do not play and which
// only eats into the mix's headroom.
void removeMean(std::vector<float>& v);

// Gentle saturation for buses that sum many voices.
inline float softClip(float x) { return std::tanh(x); }

}  // namespace ch::synth
