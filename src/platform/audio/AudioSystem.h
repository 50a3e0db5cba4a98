#pragma once
// The audio calls beyond the component-facing ones in platform/Audio.h: the
// shared mixer that devices pull, the listener, and counters tests read.
#include <string_view>

#include "platform/Audio.h"
#include "platform/audio/Mixer.h"

namespace ch::Audio {

// The one mixer every sound goes through; a device pulls it (see SdlAudioDevice).
Mixer& mixer();

// The listener: the active camera calls this every frame it renders.
void setListener(const vec3& position, const quat& rotation);

// A one-shot that fades with distance from the listener (world sounds);
// playOneShot plays centred at full volume, as the game's UI and reward sounds want.
void playOneShotAt(const AudioClip& clip, const vec3& position, float volume = 1.0f);

// Keeps the mixer in step with the frame: the listener volume from the engine
// and, when no device pulls the mixer, the clock of the playing voices from
// the engine's real time. Cheap; audio sources call it every frame.
void pump();

// What was played since the start (or the last reset), by clip name.
int oneShotCount(std::string_view name);
int oneShotTotal();
int sourcePlayCount(std::string_view name);
void countSourcePlay(std::string_view name);
void resetCounters();

}  // namespace ch::Audio
