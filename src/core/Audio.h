#pragma once
// Process-wide audio calls: one-shot clips and the global listener volume.
#include "core/AudioClip.h"
#include "core/Math.h"

namespace ch::Audio {
// Centred at full volume: the game's one-shots are UI and reward sounds.
void playOneShot(const AudioClip& clip);
float listenerVolume();
void setListenerVolume(float v);
}  // namespace ch::Audio
