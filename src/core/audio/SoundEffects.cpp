// The game's sound effects, made from oscillators and noise at start.
#include <algorithm>
#include <cmath>

#include "core/audio/ClipSynth.h"
#include "core/audio/Synth.h"

namespace ch::synth {

namespace {

size_t samplesFor(double seconds, int rate) { return static_cast<size_t>(std::lround(seconds * rate)); }

// A struck tone: sine partials at ratios of f, each with its own decay.
struct Partial {
    double ratio;
    float gain;
    float decay;  // seconds to fall by 1/e
};
void addBell(std::vector<float>& out, size_t start, double f, float gain, const std::vector<Partial>& partials,
             int rate, float length) {
    const size_t n = std::min(out.size() - std::min(out.size(), start), samplesFor(length, rate));
    for (const Partial& p : partials) {
        const double c = f * p.ratio / rate;
        Decay env(p.decay, rate, gain * p.gain);
        for (size_t i = 0; i < n; ++i) {
            const float attack = std::min(1.0f, static_cast<float>(i) / (0.002f * rate));
            out[start + i] += attack * env.next() * sinCycles(c * static_cast<double>(i));
        }
    }
}

// Adds `in` through a reverb, `wet` of it, keeping the dry signal.
void addRoom(std::vector<float>& v, int rate, float wet, float size = 0.8f) {
    Reverb rv(rate, size, 0.3f);
    for (float& x : v) x += wet * rv.process(x);
}

}  // namespace

std::vector<float> click(const Context& ctx) {
    const int rate = ctx.rate;
    std::vector<float> out(samplesFor(0.035, rate), 0.0f);
    Noise noise(7);
    Svf hp;
    hp.set(3000, 0.7, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // A bright tick on top of a short wooden body.
        const float tick = std::exp(-t / 0.0035f) * static_cast<float>(std::sin(kTwoPi * 2100.0 * t));
        const float body = 0.6f * std::exp(-t / 0.009f) * static_cast<float>(std::sin(kTwoPi * 620.0 * t));
        const float snap = 0.5f * std::exp(-t / 0.0012f) * hp.high(noise.next());
        out[i] = tick + body + snap;
    }
    normalize(out, 0.55f);
    return out;
}

std::vector<float> engine(const Context& ctx) {
    // A six-cylinder diesel: a firing pulse every period, each one a damped
    // thump of the block with a short combustion knock on top. It is voiced so
    // that the vehicle kit's idle pitch (0.6) lands on a real idle of about
    // 30 firings a second. The loop is a whole number of six-stroke cycles, so
    // it repeats seamlessly.
    const int rate = ctx.rate;
    const double f0 = kEngineFiringHz;
    const double k = f0 / 30.0;  // everything below is written for 30 Hz and scaled
    const size_t period = samplesFor(1.0 / f0, rate);
    const size_t loop = period * 60;
    const size_t fade = period * 6;
    std::vector<float> x(loop + fade + period * 2, 0.0f);

    static constexpr float kCylinder[6] = {1.0f, 0.86f, 0.95f, 0.8f, 1.05f, 0.9f};
    Noise noise(1234);
    Svf knockBand;
    knockBand.set(1700 * k, 2.0, rate);
    const size_t pulseLen = period * 2;
    std::vector<float> pulse(pulseLen), knockEnv(pulseLen);
    for (size_t i = 0; i < pulseLen; ++i) {
        const float t = static_cast<float>(i * k) / rate;  // time as heard at idle
        pulse[i] = std::exp(-t / 0.011f) * sinCycles(78.0 * t) + 0.45f * std::exp(-t / 0.02f) * sinCycles(156.0 * t + 0.11);
        knockEnv[i] = 0.35f * std::exp(-t / 0.0025f);
    }
    for (size_t n = 0; n * period < x.size(); ++n) {
        const float amp = kCylinder[n % 6] * (0.92f + 0.08f * noise.unit());
        const size_t start = n * period;
        for (size_t i = 0; i < pulseLen && start + i < x.size(); ++i) {
            const float knock = i < pulseLen / 4 ? knockEnv[i] * knockBand.band(noise.next()) : 0.0f;
            x[start + i] += amp * (pulse[i] + knock);
        }
    }
    // Exhaust resonance and a steady mechanical rumble, then take the edge off.
    Svf exhaust, tone;
    exhaust.set(190 * k, 1.6, rate);
    tone.set(1300 * k, 0.7, rate);
    OnePole rumble;
    rumble.set(90 * k, rate);
    Osc hum;
    hum.setFreq(f0 * 0.5, rate);  // the crank turns at half the firing rate
    for (size_t i = 0; i < x.size(); ++i) {
        const float e = exhaust.band(x[i]);
        const float r = 2.5f * rumble.low(noise.next());
        x[i] = tone.low(x[i] + 0.9f * e + r + 0.18f * hum.sine());
    }
    auto out = closeLoop(std::move(x), loop, fade, false);
    // Every firing's thump starts on its rising half-cycle, so the loop sits above zero.
    removeMean(out);
    normalize(out, 0.8f);
    return out;
}

std::vector<float> skid(const Context& ctx) {
    // Rubber squeal: a wavering, slightly rough tone over hissing grit.
    const int rate = ctx.rate;
    const size_t loop = samplesFor(1.6, rate);
    const size_t fade = samplesFor(0.25, rate);
    std::vector<float> x(loop + fade, 0.0f);
    Noise noise(99), wobbleNoise(5);
    OnePole wobble;
    wobble.set(2.5, rate);
    Svf grit, rough;
    grit.set(2900, 1.1, rate);
    rough.set(1150, 5.0, rate);
    // Two gentle poles over the grit: rubber on tarmac, not a fizz up to 20 kHz.
    OnePole soften1, soften2;
    soften1.set(5500, rate);
    soften2.set(5500, rate);
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float w = wobble.low(wobbleNoise.next()) * 12.0f;
        const double f = 960.0 * (1.0 + 0.05 * w + 0.015 * sinCycles(7.3 * t));
        phase += f / rate;
        const float tone = sinCycles(phase) + 0.35f * sinCycles(2.0 * phase) + 0.12f * sinCycles(3.0 * phase);
        const float n = noise.next();
        const float flutter = 0.8f + 0.2f * sinCycles(11.0 * t + 0.5 * w);
        x[i] = flutter * (0.55f * tone + 0.9f * rough.band(n)) + 0.45f * soften2.low(soften1.low(grit.band(n)));
    }
    auto out = closeLoop(std::move(x), loop, fade, true);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> wind(const Context& ctx) {
    // Band-passed noise whose colour and strength drift in slow gusts; the
    // gust curves are periodic in the loop's length.
    const int rate = ctx.rate;
    const double len = 6.0;
    const size_t loop = samplesFor(len, rate);
    const size_t fade = samplesFor(0.6, rate);
    std::vector<float> x(loop + fade, 0.0f);
    Noise noise(4242);
    Svf band, low;
    low.set(140, 0.6, rate);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double g = 0.5 + 0.3 * sinCycles(t / len) + 0.2 * sinCycles(3.0 * t / len + 0.2);
        if (i % 32 == 0) band.set(320.0 + 700.0 * g, 1.4, rate);
        const float n = noise.next();
        x[i] = static_cast<float>((0.35 + 0.65 * g) * band.band(n) + 0.6 * low.low(n));
    }
    auto out = closeLoop(std::move(x), loop, fade, true);
    normalize(out, 0.5f);
    return out;
}

std::vector<float> brake(const Context& ctx) {
    // Air brake: a chuff as the valve opens, then a bright hiss that dies away.
    const int rate = ctx.rate;
    std::vector<float> out(samplesFor(1.0, rate), 0.0f);
    Noise noise(777);
    Svf hiss, air, chuff;
    hiss.set(4800, 0.9, rate);
    air.set(2200, 0.7, rate);
    chuff.set(420, 1.2, rate);
    // The air's top octaves rounded off: a hiss, not a fizz up to 20 kHz.
    OnePole round1, round2;
    round1.set(7000, rate);
    round2.set(7000, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float n = noise.next();
        const float attack = std::min(1.0f, t / 0.012f);
        const float body = attack * (0.25f + 0.75f * std::exp(-t / 0.18f)) * std::exp(-t / 0.45f);
        const float tail = std::max(0.0f, 1.0f - t / 1.0f);
        const float bright = round2.low(round1.low(hiss.band(n) + 0.6f * air.high(n)));
        out[i] = body * tail * bright + 1.4f * std::exp(-t / 0.045f) * attack * chuff.band(n);
    }
    normalize(out, 0.7f);
    return out;
}

std::vector<float> finish(const Context& ctx) {
    // A bright rising arpeggio that lands on a ringing major chord.
    const int rate = ctx.rate;
    std::vector<float> out(samplesFor(2.2, rate), 0.0f);
    const std::vector<Partial> mallet = {{1.0, 1.0f, 0.5f}, {2.0, 0.35f, 0.25f}, {3.0, 0.12f, 0.12f}, {4.01, 0.08f, 0.06f}};
    const std::vector<Partial> ring = {{1.0, 1.0f, 0.9f}, {2.0, 0.3f, 0.5f}, {3.0, 0.1f, 0.3f}, {5.04, 0.04f, 0.15f}};
    const double step = 0.105;
    const int arp[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        addBell(out, samplesFor(i * step, rate), midiToHz(arp[i]), 0.6f, mallet, rate, 0.6f);
    const size_t hit = samplesFor(4 * step + 0.05, rate);
    for (int m : {60, 67, 72, 76, 79, 84}) addBell(out, hit, midiToHz(m), m == 84 ? 0.5f : 0.3f, ring, rate, 1.7f);
    // A soft square an octave up doubles the top note for sparkle.
    Osc sq;
    sq.setFreq(midiToHz(88), rate);
    Svf soft;
    soft.set(3500, 0.7, rate);
    for (size_t i = hit; i < out.size(); ++i) {
        const float t = static_cast<float>(i - hit) / rate;
        out[i] += 0.05f * std::exp(-t / 0.35f) * soft.low(sq.pulse(0.3));
    }
    addRoom(out, rate, 0.35f);
    normalize(out, 0.7f);
    return out;
}

std::vector<float> coin(const Context& ctx) {
    // Cash: two quick bright notes and a metallic shimmer.
    const int rate = ctx.rate;
    std::vector<float> out(samplesFor(0.75, rate), 0.0f);
    Svf soft;
    soft.set(5000, 0.7, rate);
    Osc a, b;
    a.setFreq(midiToHz(83), rate);  // B5
    b.setFreq(midiToHz(88), rate);  // E6
    const size_t second = samplesFor(0.075, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0;
        if (i < second) v = 0.5f * a.square(0.5) * std::min(1.0f, t / 0.002f);
        else {
            const float u = t - 0.075f;
            v = 0.5f * b.square(0.5) * std::exp(-u / 0.16f);
        }
        out[i] = soft.low(v);
    }
    const std::vector<Partial> shimmer = {{1.0, 0.5f, 0.2f}, {1.34, 0.35f, 0.15f}, {1.99, 0.25f, 0.1f}, {2.76, 0.15f, 0.07f}};
    addBell(out, second, 2637.0, 0.25f, shimmer, rate, 0.6f);
    addRoom(out, rate, 0.25f, 0.7f);
    normalize(out, 0.6f);
    return out;
}

std::vector<float> lock(const Context& ctx) {
    // Denied: two short low buzzes falling a third, with a dull knock.
    const int rate = ctx.rate;
    std::vector<float> out(samplesFor(0.42, rate), 0.0f);
    Svf dull;
    dull.set(1100, 0.8, rate);
    Osc buzz;
    struct Tone {
        double at, len, hz;
    };
    const Tone tones[] = {{0.0, 0.1, 233.08}, {0.14, 0.2, 185.0}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        float v = 0;
        for (const Tone& tn : tones) {
            if (t < tn.at || t >= tn.at + tn.len) continue;
            const double u = t - tn.at;
            buzz.setFreq(tn.hz, rate);
            const float env = std::min(1.0f, static_cast<float>(u / 0.004)) *
                              std::min(1.0f, static_cast<float>((tn.at + tn.len - t) / 0.02));
            v += env * (0.6f * buzz.square(0.5) + 0.4f * buzz.saw());
        }
        const float knock = 0.8f * std::exp(-static_cast<float>(t) / 0.02f) * static_cast<float>(std::sin(kTwoPi * 110.0 * t));
        out[i] = dull.low(v) + knock;
    }
    normalize(out, 0.55f);
    return out;
}

}  // namespace ch::synth
