// The mixer on its own: one-shots end where their clip ends, loops wrap,
// the listener volume scales everything, music steps back for a cue, and
// space pans and fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/audio/Mixer.h"

namespace ch {
namespace {

// Clips are stored as 16-bit PCM: values come back within one step of it.
constexpr float kPcmStep = 1.0f / 32767.0f;

constexpr int kRate = 1000;  // small numbers keep the arithmetic readable

// 0.5, 0.5, ... : with linear interpolation every output frame is exact.
std::shared_ptr<SampleBuffer> constant(size_t n, float v = 0.5f) { return SampleBuffer::of(std::vector<float>(n, v), kRate); }

std::vector<float> pull(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.mix(out.data(), frames);
    return out;
}

int lastSoundingFrame(const std::vector<float>& stereo) {
    int last = -1;
    for (size_t i = 0; i < stereo.size(); i += 2)
        if (stereo[i] != 0.0f || stereo[i + 1] != 0.0f) last = static_cast<int>(i / 2);
    return last;
}

TEST(Mixer, OneShotPlaysItsClipOnceAtItsPitchAndThenEnds) {
    struct Case {
        float pitch;
        int framesHeard;
    };
    for (const Case c : {Case{1.0f, 100}, Case{2.0f, 50}, Case{0.5f, 200}}) {
        Mixer m(kRate);
        VoiceParams p;
        p.buffer = constant(100);
        p.pitch = c.pitch;
        p.volume = 0.8f;
        const auto id = m.play(p);
        ASSERT_NE(id, 0u);
        // Pulled in uneven chunks, as a device does.
        std::vector<float> all;
        for (int chunk : {37, 64, 64, 64, 64}) {
            const auto out = pull(m, chunk);
            all.insert(all.end(), out.begin(), out.end());
        }
        EXPECT_EQ(lastSoundingFrame(all), c.framesHeard - 1) << "pitch " << c.pitch;
        EXPECT_NEAR(all[0], 0.4f, kPcmStep);
        EXPECT_NEAR(all[1], 0.4f, kPcmStep);
        EXPECT_FALSE(m.isPlaying(id));
        EXPECT_EQ(m.voiceCount(), 0u);
    }
}

TEST(Mixer, LoopWrapsWithoutASeamUntilStopped) {
    Mixer m(kRate);
    std::vector<float> ramp(40);
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    for (float& v : ramp) v = v / 100.0f;
    VoiceParams p;
    p.buffer = SampleBuffer::of(ramp, kRate);
    p.loop = true;
    const auto id = m.play(p);
    const auto out = pull(m, 130);
    for (int i = 0; i < 130; ++i) EXPECT_NEAR(out[2 * i], ramp[i % 40], kPcmStep) << "frame " << i;
    EXPECT_TRUE(m.isPlaying(id));
    m.stop(id);
    EXPECT_FALSE(m.isPlaying(id));
    // Fades out within a few milliseconds instead of cutting.
    const auto tail = pull(m, 1000);
    EXPECT_LT(lastSoundingFrame(tail), 300);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, ListenerVolumeScalesEveryVoiceAndZeroSilences) {
    for (float listener : {1.0f, 0.5f, 0.0f}) {
        Mixer m(kRate);
        VoiceParams music;
        music.buffer = constant(64, 0.25f);
        music.loop = true;
        VoiceParams shot;
        shot.buffer = constant(64, 0.25f);
        shot.spatial = true;  // at the listener: full volume
        m.play(music);
        m.play(shot);
        pull(m, 16);
        m.setListenerVolume(listener);
        pull(m, 16);  // the change ramps in over one pass
        const auto out = pull(m, 16);
        for (float v : out) EXPECT_NEAR(v, 0.5f * listener, 2 * kPcmStep) << "listener volume " << listener;
    }
}

// Music steps back smoothly while a cue sounds and comes back once the cue
// has ended; every other voice keeps its level.
TEST(Mixer, MusicStepsBackWhileACueSounds) {
    struct Case {
        VoiceRole role;
        float under;  // its gain while the cue sounds
    };
    for (const Case c : {Case{VoiceRole::Music, Mixer::kDuckGain}, Case{VoiceRole::Effect, 1.0f}}) {
        SCOPED_TRACE(c.role == VoiceRole::Music ? "music" : "effect");
        Mixer m(kRate);
        VoiceParams bed;
        bed.buffer = constant(100);
        bed.loop = true;
        bed.role = c.role;
        m.play(bed);
        pull(m, 500);  // past its fade-in
        VoiceParams cue;
        cue.buffer = constant(1000, 0.0f);  // silent: what is heard is the bed alone
        cue.role = VoiceRole::Cue;
        m.play(cue);
        auto curve = pull(m, 1000);
        const auto after = pull(m, 1000);
        curve.insert(curve.end(), after.begin(), after.end());
        auto level = [&](double seconds) { return curve[2 * size_t(seconds * kRate)]; };
        EXPECT_NEAR(level(0.06), 0.5f * c.under, 0.05f * c.under) << "down within half a decibel in 60 ms";
        EXPECT_NEAR(level(0.99), 0.5f * c.under, kPcmStep);
        EXPECT_NEAR(level(1.6), 0.5f, 0.01f) << "back once the cue has ended";
        float jump = 0;
        for (size_t i = 2; i < curve.size(); i += 2) jump = std::max(jump, std::fabs(curve[i] - curve[i - 2]));
        EXPECT_LT(jump, 0.03f) << "no step: it glides";
    }
}

TEST(Mixer, SpatialVoicesPanTowardsTheirSideAndFadeWithDistance) {
    const vec3 ear(10, 0, 10);
    const quat facingZ(1, 0, 0, 0);
    const quat facingMinusZ = glm::angleAxis(glm::radians(180.0f), vec3(0, 1, 0));
    VoiceParams p;
    p.minDistance = 5;
    p.maxDistance = 100;

    p.position = ear + vec3(8, 0, 0);  // to the right when facing +Z
    auto g = Mixer::spatialGains(p, ear, facingZ);
    EXPECT_GT(g.right, 2 * g.left);
    g = Mixer::spatialGains(p, ear, facingMinusZ);  // turned round: now on the left
    EXPECT_GT(g.left, 2 * g.right);

    p.position = ear + vec3(0, 0, 3);  // straight ahead, inside the full-volume radius
    g = Mixer::spatialGains(p, ear, facingZ);
    EXPECT_NEAR(g.left, g.right, 1e-5);
    EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0f, 1e-4);

    float previous = 10;
    for (float d : {10.0f, 20.0f, 60.0f, 90.0f}) {
        p.position = ear + vec3(0, 0, d);
        g = Mixer::spatialGains(p, ear, facingZ);
        EXPECT_LT(g.left, previous) << d;
        previous = g.left;
    }
    p.position = ear + vec3(0, 0, 120);
    g = Mixer::spatialGains(p, ear, facingZ);
    EXPECT_EQ(g.left + g.right, 0.0f);
}

TEST(Mixer, WithoutADeviceAdvanceEndsOneShotsAndKeepsLoops) {
    Mixer m(kRate);
    VoiceParams shot;
    shot.buffer = constant(100);
    VoiceParams loop = shot;
    loop.loop = true;
    auto notReady = std::make_shared<SampleBuffer>();  // music still being made
    VoiceParams music;
    music.buffer = notReady;
    const auto a = m.play(shot), b = m.play(loop), c = m.play(music);
    m.advance(99);
    EXPECT_TRUE(m.isPlaying(a));
    m.advance(1);
    EXPECT_FALSE(m.isPlaying(a));
    m.advance(10000);
    EXPECT_TRUE(m.isPlaying(b));
    EXPECT_TRUE(m.isPlaying(c)) << "a voice waits at its start for its samples";
}

}  // namespace
}  // namespace ch
