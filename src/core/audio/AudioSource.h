#pragma once
// A sound that belongs to an object: music, an engine, a finish jingle.
// It plays while its object is active in the hierarchy and it is enabled;
// switching either off stops it. `volume` and `pitch` may be set every frame
// and follow at once; the listener volume scales it in the mixer.
#include <cstdint>

#include "core/AudioClip.h"
#include "core/Component.h"

namespace ch {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate
    bool loop = false;
    bool playOnEnable = true;
    bool spatial = false;  // fades with distance from the listener and pans
    float minDistance = 5.0f;
    float maxDistance = 150.0f;

    ~AudioSource() override;

    // Starts the clip from its beginning (again, if it is playing). Does
    // nothing while the source is off or has no clip.
    void play();
    void stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void push();

    uint32_t voice_ = 0;
    float sentVolume_ = -1, sentPitch_ = -1;
    vec3 sentPosition_{0.0f};
};

}  // namespace ch
