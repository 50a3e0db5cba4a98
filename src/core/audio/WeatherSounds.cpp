// The weather's loops: rain on the cab and the road, and the rumble of a
// dirt road under the tyres. Both are noise shaped over a few seconds and
// closed into seamless loops.
#include <cmath>

#include "core/audio/ClipSynth.h"
#include "core/audio/Synth.h"

namespace ch::synth {

namespace {
size_t samplesFor(double seconds, int rate) { return static_cast<size_t>(std::lround(seconds * rate)); }
}  // namespace

std::vector<float> rain(const Context& ctx) {
    // A steady hiss with a soft wash under it, and droplets ticking on the
    // cab: short bright blips at random times, pitch and strength.
    const int rate = ctx.rate;
    const size_t loop = samplesFor(4.0, rate);
    const size_t fade = samplesFor(0.4, rate);
    std::vector<float> x(loop + fade, 0.0f);
    Noise noise(2024), drops(77);
    Svf hiss, wash;
    hiss.set(5200, 0.6, rate);
    wash.set(900, 0.5, rate);
    OnePole air;
    air.set(11000, rate);
    for (size_t i = 0; i < x.size(); ++i) {
        const float n = noise.next();
        x[i] = 0.55f * hiss.process(n).band + 0.3f * wash.process(n).band + 0.12f * air.high(n);
    }
    // About 45 droplets a second.
    const size_t tick = samplesFor(0.03, rate);
    for (size_t start = 0; start + tick < x.size();) {
        const double hz = 1800.0 + 3200.0 * drops.unit();
        const float gain = 0.15f + 0.35f * drops.unit() * drops.unit();
        const float tau = 0.002f + 0.004f * drops.unit();
        for (size_t i = 0; i < tick; ++i) {
            const float t = static_cast<float>(i) / rate;
            x[start + i] += gain * std::exp(-t / tau) * sinCycles(hz * t);
        }
        start += samplesFor(0.002 + 0.04 * drops.unit(), rate);
    }
    auto out = closeLoop(std::move(x), loop, fade, true);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> dust(const Context& ctx) {
    // Gravel under heavy tyres: a low rumble that swells and sinks with the
    // road, and grit crackling over it. The swell is periodic in the loop.
    const int rate = ctx.rate;
    const double len = 3.0;
    const size_t loop = samplesFor(len, rate);
    const size_t fade = samplesFor(0.3, rate);
    std::vector<float> x(loop + fade, 0.0f);
    Noise noise(5150), grit(31);
    Svf rumble, sub, crackle;
    rumble.set(170, 0.7, rate);
    sub.set(60, 0.8, rate);
    crackle.set(850, 1.4, rate);
    float stone = 0;  // the current piece of grit's strength, decaying
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float swell = static_cast<float>(0.75 + 0.15 * sinCycles(2.0 * t / len) + 0.1 * sinCycles(5.0 * t / len + 0.3));
        const float n = noise.next();
        if (grit.unit() < 90.0f / rate) stone = 0.5f + 0.5f * grit.unit();
        stone *= 0.9975f;
        x[i] = swell * (rumble.process(n).low + 1.5f * sub.process(n).low) + 0.2f * stone * crackle.process(grit.next()).band;
    }
    auto out = closeLoop(std::move(x), loop, fade, true);
    normalize(out, 0.65f);
    return out;
}

}  // namespace ch::synth
