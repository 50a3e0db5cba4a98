#pragma once
// Backend-free mixer: voices (one-shots and looping sources) summed into
// interleaved stereo float for whatever device pulls it. The game thread
// starts, changes and stops voices; the device thread calls mix(). One mutex
// guards the voice list, held only for the short mixing pass.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Math.h"
#include "core/audio/SampleBuffer.h"

namespace ch {

// What a voice is to the mix: the music steps back while a cue (the finish
// jingle) sounds, and comes back once it has ended.
enum class VoiceRole : uint8_t { Effect, Music, Cue };

struct VoiceParams {
    std::shared_ptr<const SampleBuffer> buffer;
    float volume = 1.0f;  // 0..1, before the listener volume
    float pitch = 1.0f;   // playback rate: 2 is an octave up
    bool loop = false;
    // Spatial voices fade with distance from the listener and pan by its right
    // side; others play centred at full volume.
    bool spatial = false;
    vec3 position{0.0f};
    float minDistance = 5.0f;    // full volume up to here (metres)
    float maxDistance = 150.0f;  // silent from here on
    VoiceRole role = VoiceRole::Effect;
};

class Mixer {
public:
    using VoiceId = uint32_t;  // 0: no voice
    static constexpr int kChannels = 2;
    static constexpr size_t kMaxVoices = 48;
    // The music's gain under a cue (-12 dB), reached in a few tens of
    // milliseconds and let go over about half a second.
    static constexpr float kDuckGain = 0.25f;
    static constexpr float kDuckAttackSeconds = 0.015f;
    static constexpr float kDuckReleaseSeconds = 0.15f;

    explicit Mixer(int sampleRate = 44100);

    int sampleRate() const { return rate_; }

    // Starts a voice. A buffer that is not ready yet holds the voice at its
    // start until it is. When the mixer is full the oldest one-shot makes room.
    VoiceId play(const VoiceParams& p);
    // Stops with a few milliseconds' fade, so no click.
    void stop(VoiceId id);
    void stopAll();
    // False once a one-shot has played to its end or the voice was stopped.
    bool isPlaying(VoiceId id) const;
    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setPosition(VoiceId id, const vec3& position);
    size_t voiceCount() const;

    // The listener: the active camera's position and rotation (+Z forward, +X right).
    void setListener(const vec3& position, const quat& rotation);
    // Scales every voice; 0 silences everything.
    void setListenerVolume(float v);
    float listenerVolume() const;

    // Device side: adds nothing but the voices, overwriting `out` (frames x 2 floats).
    void mix(float* out, int frames);
    // Moves every voice on by `frames` without producing sound: the clock of
    // one-shots when no device pulls (headless runs, a silent device).
    void advance(int frames);

    // Paused (the player is away): mix() gives silence and advance() stands
    // still, every voice holding its place, until unpaused.
    void setPaused(bool on);
    bool paused() const;

    // Set by a device that pulls mix() in real time.
    void setOutputAttached(bool on);
    bool outputAttached() const;

    // Gains of a spatial voice for a listener: distance fade and equal-power pan.
    struct Gains {
        float left, right;
    };
    static Gains spatialGains(const VoiceParams& p, const vec3& listenerPos, const quat& listenerRot);

private:
    struct Voice {
        VoiceId id;
        VoiceParams p;
        double pos = 0;  // in buffer samples
        float gainL = 0, gainR = 0;  // applied at the end of the last pass, ramped from
        bool fresh = true;
        bool stopping = false;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    Gains targetGains(const Voice& v) const;
    bool cueSounds() const;  // with the lock held

    const int rate_;
    mutable std::mutex m_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    vec3 listenerPos_{0.0f};
    quat listenerRot_{1, 0, 0, 0};
    float listenerVolume_ = 1.0f;
    float duck_ = 1.0f;              // the music's gain now
    std::vector<float> duckCurve_;   // and over the pass being mixed
    bool attached_ = false;
    bool paused_ = false;
};

}  // namespace ch
