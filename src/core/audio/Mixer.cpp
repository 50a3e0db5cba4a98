/*
 * Mixes a list of voices into stereo, with one mutex shared by the calls that edit the list and
 * those that run it. Stopping a voice just marks it: mix() fades it out and erases it, while
 * advance() erases it without a fade. Both use a negative or passed-the-end position, or the
 * stopping mark, to decide what leaves the list. The private helpers take no lock themselves and
 * rely on the caller holding it.
 */
#include "core/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace ch {

namespace {

constexpr int kStopFadeFrames = 256;  // about 6 ms
// A loop that does not begin at zero (music, an engine cut from its cycle)
// comes in over a few milliseconds; it would click otherwise. One-shots are
// made with their own attack and keep their first transient.
constexpr int kStartFadeFrames = 128;  // about 3 ms

// Transparent below 0.8, then bends smoothly towards 1 instead of clipping.
inline float limit(float x) {
    const float a = std::fabs(x);
    if (a <= 0.8f) return x;
    // The curve meets the straight part at 0.8 with the same slope, so there is no kink. An input
    // of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
    const float y = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
    return x < 0 ? -y : y;
}

}  // namespace

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {}

Mixer::Voice* Mixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

Mixer::VoiceId Mixer::play(const VoiceParams& p) {
    if (!p.buffer) return 0;
    std::lock_guard lock(m_);
    if (voices_.size() >= kMaxVoices) {
        // Make room: a voice already fading out, else the oldest one-shot.
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stopping; });
        // Voices are appended and erased in order, so the first match is the oldest.
        if (it == voices_.end())
            it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.p.loop; });
        // With loops in every slot the new voice is refused rather than cutting off music or an
        // engine.
        if (it == voices_.end()) return 0;
        voices_.erase(it);
    }
    VoiceId id = nextId_++;
    // The counter can wrap round to 0, which is reserved for no voice.
    if (id == 0) id = nextId_++;
    Voice v;
    v.id = id;
    // The copy keeps a share of the buffer, so the samples outlive the caller's own pointer.
    v.p = p;
    voices_.push_back(std::move(v));
    return id;
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(m_);
    if (Voice* v = find(id)) v->stopping = true;
}

void Mixer::stopAll() {
    std::lock_guard lock(m_);
    for (Voice& v : voices_) v.stopping = true;
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(m_);
    const Voice* v = find(id);
    return v && !v->stopping;
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(m_);
    if (Voice* v = find(id)) v->p.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::setPitch(VoiceId id, float pitch) {
    std::lock_guard lock(m_);
    if (Voice* v = find(id)) v->p.pitch = std::clamp(pitch, 0.05f, 8.0f);
}

void Mixer::setPosition(VoiceId id, const vec3& position) {
    std::lock_guard lock(m_);
    if (Voice* v = find(id)) v->p.position = position;
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(m_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

void Mixer::setListener(const vec3& position, const quat& rotation) {
    std::lock_guard lock(m_);
    listenerPos_ = position;
    listenerRot_ = rotation;
}

void Mixer::setListenerVolume(float v) {
    std::lock_guard lock(m_);
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

float Mixer::listenerVolume() const {
    std::lock_guard lock(m_);
    return listenerVolume_;
}

void Mixer::setOutputAttached(bool on) {
    std::lock_guard lock(m_);
    attached_ = on;
}

void Mixer::setPaused(bool on) {
    std::lock_guard lock(m_);
    paused_ = on;
}

bool Mixer::paused() const {
    std::lock_guard lock(m_);
    return paused_;
}

bool Mixer::outputAttached() const {
    std::lock_guard lock(m_);
    return attached_;
}

Mixer::Gains Mixer::spatialGains(const VoiceParams& p, const vec3& listenerPos, const quat& listenerRot) {
    const vec3 rel = p.position - listenerPos;
    const float d = glm::length(rel);
    // These floors keep the divisions below away from zero, even with both distances set to 0.
    const float minD = std::max(p.minDistance, 0.01f);
    const float maxD = std::max(p.maxDistance, minD * 1.01f);
    // Falls off with the inverse of distance: at minDistance 5, a source 10 away gets 0.5.
    float att = d <= minD ? 1.0f : minD / d;
    // Fade the last stretch to silence so nothing cuts off at the edge.
    const float edge = 0.7f * maxD;
    if (d >= maxD) att = 0;
    else if (d > edge) att *= (maxD - d) / (maxD - edge);
    // Pan by how far to the listener's right the source is; a source very close
    // by is heard from both sides.
    const vec3 local = glm::inverse(listenerRot) * rel;
    // Dividing by at least 1 softens the pan close by: half a metre to the right gives 0.5 * 0.85
    // instead of full pan.
    const float pan = std::clamp(local.x / std::max(d, 1.0f), -1.0f, 1.0f) * 0.85f;
    // Maps pan -1..1 to a quarter turn. In the centre both cosine and sine are 0.707, which kSqrt2
    // brings back to 1, level with a voice that is not spatial.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    constexpr float kSqrt2 = 1.41421356f;
    return {att * std::cos(angle) * kSqrt2, att * std::sin(angle) * kSqrt2};
}

Mixer::Gains Mixer::targetGains(const Voice& v) const {
    if (v.stopping) return {0, 0};
    const float g = v.p.volume * listenerVolume_;
    if (!v.p.spatial) return {g, g};
    const Gains s = spatialGains(v.p, listenerPos_, listenerRot_);
    return {s.left * g, s.right * g};
}

bool Mixer::cueSounds() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
        // A cue still being made does not duck the music, since nothing of it can be heard yet.
        return v.p.role == VoiceRole::Cue && !v.stopping && v.p.buffer->isReady();
    });
}

void Mixer::mix(float* out, int frames) {
    // Cleared before the early returns, so a paused mixer hands the device silence and not stale
    // samples.
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    if (frames <= 0) return;
    std::lock_guard lock(m_);
    if (paused_) return;
    // One smooth gain curve for every music voice of this pass.
    const bool cue = cueSounds();
    const float duckTarget = cue ? kDuckGain : 1.0f;
    // The per-frame share of the remaining distance, which makes the glide independent of the pass
    // size. The attack of 0.015 s at 44100 Hz moves about 0.15% of the way per frame.
    const float duckStep =
        1.0f - std::exp(-1.0f / ((cue ? kDuckAttackSeconds : kDuckReleaseSeconds) * static_cast<float>(rate_)));
    duckCurve_.resize(static_cast<size_t>(frames));
    // duck_ carries over to the next pass, so the curve goes on where it ended.
    for (float& d : duckCurve_) d = duck_ += (duckTarget - duck_) * duckStep;
    for (Voice& v : voices_) {
        const SampleBuffer& b = *v.p.buffer;
        if (v.stopping && (v.fresh || !b.isReady())) {
            // A negative position marks the voice for the erase after the loop; erasing here would
            // upset the iteration.
            v.pos = -1;  // never heard: just drop it
            continue;
        }
        if (!b.isReady() || b.pcm.empty()) continue;
        const Gains target = targetGains(v);
        // A loop whose first sample is zero needs no fade-in.
        const bool starting = v.fresh && v.p.loop && b.pcm[static_cast<size_t>(v.pos)] != 0;
        if (v.fresh) {
            v.gainL = starting ? 0.0f : target.left;
            v.gainR = starting ? 0.0f : target.right;
            v.fresh = false;
        }
        // Ordinary gain changes are spread over the whole pass, so a volume set once a frame does
        // not step audibly.
        const int rampFrames = v.stopping ? std::min(frames, kStopFadeFrames)
                               : starting ? std::min(frames, kStartFadeFrames)
                                          : frames;
        // A stopping voice is rendered just as far as its fade reaches, then dropped.
        const int n = v.stopping ? rampFrames : frames;
        const float dL = (target.left - v.gainL) / rampFrames;
        const float dR = (target.right - v.gainR) / rampFrames;
        const int16_t* data = b.pcm.data();
        const size_t len = b.pcm.size();
        constexpr float k = 1.0f / SampleBuffer::kScale;
        // Buffer samples per output frame: a 22050 Hz buffer at pitch 2 on a 44100 Hz mixer steps
        // by exactly 1.
        const double step = static_cast<double>(v.p.pitch) * b.sampleRate / rate_;
        float gL = v.gainL, gR = v.gainR;
        const float* duck = v.p.role == VoiceRole::Music ? duckCurve_.data() : nullptr;
        bool ended = false;
        for (int i = 0; i < n; ++i) {
            const size_t idx = static_cast<size_t>(v.pos);
            const float frac = static_cast<float>(v.pos - static_cast<double>(idx));
            const float s0 = float(data[idx]) * k;
            // Past the last sample a loop blends into its first, keeping the seam smooth, and a
            // one-shot blends into silence.
            const float s1 = float(idx + 1 < len ? data[idx + 1] : (v.p.loop ? data[0] : 0)) * k;
            const float s = (s0 + (s1 - s0) * frac) * (duck ? duck[i] : 1.0f);
            if (i < rampFrames) {
                gL += dL;
                gR += dR;
            }
            out[2 * i] += s * gL;
            out[2 * i + 1] += s * gR;
            v.pos += step;
            if (v.pos >= static_cast<double>(len)) {
                if (!v.p.loop) {
                    ended = true;
                    break;
                }
                // Keeps the overshoot: position 100.4 in a 100-sample loop becomes 0.4, so the
                // loop does not drift.
                v.pos = std::fmod(v.pos, static_cast<double>(len));
            }
        }
        // Set to the exact target, so rounding in the ramp does not build up from pass to pass.
        v.gainL = target.left;
        v.gainR = target.right;
        if (ended || v.stopping) v.pos = -1;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.pos < 0; });
    // Limits the finished sum, since voices that are each within range can exceed it together.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = limit(out[i]);
}

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(m_);
    if (paused_) return;
    // Nothing is heard here, so the duck jumps to its target without a glide.
    duck_ = cueSounds() ? kDuckGain : 1.0f;
    std::erase_if(voices_, [&](Voice& v) {
        if (v.stopping) return true;
        const SampleBuffer& b = *v.p.buffer;
        // Waits at its place just as in mix(), so a late buffer still starts from the beginning.
        if (!b.isReady() || b.pcm.empty()) return false;
        const double len = static_cast<double>(b.pcm.size());
        v.pos += static_cast<double>(frames) * v.p.pitch * b.sampleRate / rate_;
        if (v.pos < len) return false;
        if (!v.p.loop) return true;
        v.pos = std::fmod(v.pos, len);
        return false;
    });
}

}  // namespace ch
