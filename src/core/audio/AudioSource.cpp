/*
 * Gives a component one voice in the shared mixer, held by id, with 0 meaning none. play() hands
 * the mixer a snapshot of the fields. After that update() and the setters go through push(), which
 * forwards just what differs from the values last sent. Disabling or destroying the component
 * stops the voice.
 */
#include "core/audio/AudioSource.h"

#include <algorithm>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSystem.h"

namespace ch {

static const Registration<AudioSource> reg("AudioSource", [](auto& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnEnable", &AudioSource::playOnEnable)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .handler("play", &AudioSource::play)
        .handler("stop", &AudioSource::stop);
});

AudioSource::~AudioSource() {
    if (voice_) Audio::mixer().stop(voice_);
}

void AudioSource::play() {
    // Ends the old voice before the early returns below, so a refused play() leaves the source
    // silent.
    stop();
    if (clip.empty() || !isActiveAndEnabled()) return;
    Audio::pump();
    VoiceParams p;
    p.buffer = AudioLibrary::get(clip.name);
    if (!p.buffer) return;
    p.volume = std::clamp(volume, 0.0f, 1.0f);
    p.pitch = pitch;
    p.loop = loop;
    p.spatial = spatial;
    p.position = position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.role = AudioLibrary::role(clip.name);
    voice_ = Audio::mixer().play(p);
    // Records the raw volume, not the clamped one, because push() compares it with the raw field:
    // a volume of 1.5 counts as unchanged and is not sent again.
    sentVolume_ = volume;
    sentPitch_ = pitch;
    sentPosition_ = p.position;
    Audio::notePlay(clip.name, false);
}

void AudioSource::stop() {
    if (!voice_) return;
    Audio::mixer().stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (!voice_) return false;
    Audio::pump();
    return Audio::mixer().isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    push();
}

void AudioSource::setPitch(float p) {
    pitch = p;
    push();
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    Audio::pump();
    push();
}

void AudioSource::push() {
    if (!voice_) return;
    Mixer& m = Audio::mixer();
    if (volume != sentVolume_) m.setVolume(voice_, std::clamp(volume, 0.0f, 1.0f));
    if (pitch != sentPitch_) m.setPitch(voice_, pitch);
    sentVolume_ = volume;
    sentPitch_ = pitch;
    // Position needs the owner, so a source without one keeps the place last sent.
    if (spatial && owner()) {
        const vec3 p = position();
        if (p != sentPosition_) m.setPosition(voice_, p);
        sentPosition_ = p;
    }
}

}  // namespace ch
