#pragma once
// The audio calls beyond the component-facing ones in core/Audio.h: the
// shared mixer that devices pull, the listener, and what tests observe.
#include <functional>
#include <string_view>

#include "core/Audio.h"
#include "core/audio/Mixer.h"

namespace ch::Audio {

// The one mixer every sound goes through; a device pulls it (see SdlAudioDevice).
Mixer& mixer();

// The listener: the active camera calls this every frame it renders.
void setListener(const vec3& position, const quat& rotation);

// Keeps the mixer in step with the frame: the listener volume from the engine
// and, when no device pulls the mixer, the clock of the playing voices from
// the engine's real time. Cheap; audio sources call it every frame.
void pump();

// Told of every clip the game starts, one-shot or source (tests listen here);
// an empty function stops listening.
using PlayObserver = std::function<void(std::string_view clip, bool oneShot)>;
void setPlayObserver(PlayObserver observer);
// Audio sources report their starts through here.
void notePlay(std::string_view clip, bool oneShot);

}  // namespace ch::Audio
