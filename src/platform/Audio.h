#pragma once
// Process-wide audio calls: one-shot clips and the global listener volume.
#include "platform/AudioClip.h"
#include "platform/Math.h"

namespace ch::Audio {
void playOneShot(const AudioClip& clip, const vec3& position);
float listenerVolume();
void setListenerVolume(float v);
}  // namespace ch::Audio
