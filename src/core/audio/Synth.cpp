/*
 * Builds the sine table behind sinCycles, runs the reverb one sample at a time, and finishes whole
 * clips. For a looped sound, closeLoop comes first and normalize last, since both the crossfade
 * and removeMean change the peak.
 */
#include "core/audio/Synth.h"

#include <algorithm>

namespace ch::synth {

SinTable::SinTable() {
    // The inclusive bound fills v[kSize], which sinCycles reads as v[i + 1] when i is 4095.
    for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
}
const SinTable kSinTable;

Reverb::Reverb(double rate, float roomSize, float damping) : feedback_(roomSize), damp_(damping) {
    // Classic tunings at 44.1 kHz, scaled to the rate; mutually prime lengths.
    static constexpr int kComb[4] = {1116, 1188, 1277, 1356};
    static constexpr int kAllpass[2] = {556, 441};
    const double scale = rate / 44100.0;
    // Lengths truncate: at 22050 Hz, 1116 becomes 558. Each must stay at least 1, because process
    // indexes the buffers unchecked.
    for (int i = 0; i < 4; ++i) combs_[i].buf.assign(static_cast<size_t>(kComb[i] * scale), 0.0f);
    for (int i = 0; i < 2; ++i) allpasses_[i].buf.assign(static_cast<size_t>(kAllpass[i] * scale), 0.0f);
}

float Reverb::process(float x) {
    float out = 0;
    for (Comb& c : combs_) {
        const float y = c.buf[c.i];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        // The low-passed echo is fed back, so highs fade faster than lows; feedback_ must stay
        // below 1 for the tail to die out.
        c.buf[c.i] = x + c.store * feedback_;
        if (++c.i == c.buf.size()) c.i = 0;
        out += y;
    }
    out *= 0.25f;
    for (Allpass& a : allpasses_) {
        const float b = a.buf[a.i];
        a.buf[a.i] = out + b * 0.5f;
        if (++a.i == a.buf.size()) a.i = 0;
        out = b - out;
    }
    return out;
}

std::vector<float> closeLoop(std::vector<float> r, size_t loop, size_t fade, bool equalPower) {
    // With 100 samples, a loop of 80 and a fade of 30, the fade shrinks to the 20 samples of
    // overhang.
    fade = std::min({fade, loop, r.size() > loop ? r.size() - loop : size_t(0)});
    for (size_t i = 0; i < fade; ++i) {
        // Sample 0 must continue sample loop-1, which in the rendering is sample `loop`.
        const double w = (i + 0.5) / fade;
        double gHead = w, gTail = 1.0 - w;
        if (equalPower) {
            // Squared gains sum to 1, holding the power of uncorrelated noise steady.
            gHead = std::sin(w * kPi * 0.5);
            gTail = std::cos(w * kPi * 0.5);
        }
        r[i] = static_cast<float>(r[i] * gHead + r[loop + i] * gTail);
    }
    r.resize(loop);
    return r;
}

void normalize(std::vector<float>& v, float peak) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    if (m < 1e-9f) return;
    const float g = peak / m;
    for (float& x : v) x *= g;
}

void removeMean(std::vector<float>& v) {
    if (v.empty()) return;
    double sum = 0;
    for (float x : v) sum += x;
    const auto mean = static_cast<float>(sum / static_cast<double>(v.size()));
    for (float& x : v) x -= mean;
}

}  // namespace ch::synth
