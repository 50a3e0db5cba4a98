#include "backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "core/audio/Mixer.h"

namespace ch {

namespace {

// ALSA reports every step of a failed open on standard error itself. When SDL
// has loaded it, give it a handler that keeps quiet: the one line below says it all.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaIfLoaded() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "alsa") != 0) return;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietAlsa);
    dlclose(lib);
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer) {
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(mixer));
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            d->description_ = std::string("no sound: ") + SDL_GetError();
            std::fprintf(stderr, "crudehaul: %s; playing on without sound\n", d->description_.c_str());
            return d;
        }
        d->ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;  // ~23 ms: small enough for UI clicks, large enough for slow phones
    want.callback = &SdlAudioDevice::callback;
    want.userdata = d.get();
    silenceAlsaIfLoaded();
    // No allowed changes: SDL converts to whatever the hardware takes.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->device_ == 0) {
        d->description_ = std::string("no sound: ") + SDL_GetError();
        std::fprintf(stderr, "crudehaul: %s; playing on without sound\n", d->description_.c_str());
        if (d->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d->ownsSubsystem_ = false;
        return d;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    d->description_ = driver ? driver : "unknown";
    mixer.setOutputAttached(true);
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        mixer_.setOutputAttached(false);
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    if (device_) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    d->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace ch
