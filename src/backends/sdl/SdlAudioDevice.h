#pragma once
// The sound card through SDL2: its callback pulls the mixer. Without a usable
// device the game plays on silently: open() says so in one line and returns a
// device that mixes nothing.
#include "backends/sdl/Layer.h"

#include <memory>
#include <string>

namespace ch {

class Mixer;

class SdlAudioDevice {
public:
    // Opens the default output at the mixer's rate, stereo float, and starts it.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool silent() const { return device_ == 0; }
    // A paused device asks the mixer for nothing (the player is away).
    void setPaused(bool on);
    bool paused() const { return paused_; }
    // The driver in use ("pulseaudio", "alsa", "dummy"), or why there is none.
    const std::string& description() const { return description_; }

private:
    explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
    static void callback(void* self, unsigned char* stream, int bytes);

    Mixer& mixer_;
    unsigned device_ = 0;
    bool ownsSubsystem_ = false;
    bool paused_ = false;
    std::string description_;
};

}  // namespace ch
