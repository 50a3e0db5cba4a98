// The process-wide audio facade over the shared mixer and the clip library.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/audio/AudioLibrary.h"
#include "core/audio/AudioSystem.h"
#include "core/render/Camera.h"

namespace ch::Audio {

namespace {

struct State {
    float fallbackVolume = 1.0f;  // the listener volume when no engine runs
    PlayObserver observer;
    std::set<std::string, std::less<>> reportedUnknown;
    const Engine* pumpedEngine = nullptr;
    double pumpedUntil = 0;
    long listenerFrame = -2;  // frame of the last setListener
    long followedFrame = -1;
    long releasedFrame = -1;  // frame of the last look for songs no voice plays
};

State& state() {
    static State s;
    return s;
}

// Unknown names come only from code (the scene loader rejects them in scenes): say so once.
std::shared_ptr<const SampleBuffer> bufferFor(const AudioClip& clip) {
    auto b = AudioLibrary::get(clip.name);
    if (!b && state().reportedUnknown.insert(clip.name).second)
        std::fprintf(stderr, "crudehaul: no audio clip named \"%s\"\n", clip.name.c_str());
    return b;
}

// UI and reward sounds: centred, at full volume.
void start(const AudioClip& clip) {
    pump();
    notePlay(clip.name, true);
    VoiceParams p;
    p.buffer = bufferFor(clip);
    if (!p.buffer) return;
    p.role = AudioLibrary::role(clip.name);
    mixer().play(p);
}

// The renderer reports its camera with setListener each frame it draws; on a
// frame it did not, the listener is found here so spatial sounds stay right.
void followCamera(Engine& e) {
    State& s = state();
    if (s.followedFrame == e.frameCount) return;
    s.followedFrame = e.frameCount;
    if (s.listenerFrame >= e.frameCount - 1) return;
    if (const Camera* c = Camera::drawing(e.allRoots())) mixer().setListener(c->object().position(), c->object().rotation());
}

}  // namespace

Mixer& mixer() {
    static Mixer m(AudioLibrary::kSampleRate);
    return m;
}

void playOneShot(const AudioClip& clip) { start(clip); }

float listenerVolume() {
    const Engine* e = Engine::currentOrNull();
    return e ? e->listenerVolume : state().fallbackVolume;
}

void setListenerVolume(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (Engine* e = Engine::currentOrNull()) e->listenerVolume = v;
    else state().fallbackVolume = v;
    mixer().setListenerVolume(v);
}

void setListener(const vec3& position, const quat& rotation) {
    const Engine* e = Engine::currentOrNull();
    state().listenerFrame = e ? e->frameCount : 0;
    mixer().setListener(position, rotation);
}

void pump() {
    Mixer& m = mixer();
    m.setListenerVolume(listenerVolume());
    Engine* e = Engine::currentOrNull();
    State& s = state();
    if (e && s.releasedFrame != e->frameCount) {
        s.releasedFrame = e->frameCount;
        if (AudioLibrary::releaseIdle()) e->returnMemorySoon();
    }
    if (e && m.outputAttached()) followCamera(*e);
    if (!e || m.outputAttached()) {
        s.pumpedEngine = nullptr;
        return;
    }
    if (s.pumpedEngine != e || e->realtime < s.pumpedUntil) {
        s.pumpedEngine = e;
        s.pumpedUntil = e->realtime;
        return;
    }
    const int frames = static_cast<int>((e->realtime - s.pumpedUntil) * m.sampleRate());
    if (frames <= 0) return;
    m.advance(frames);
    s.pumpedUntil += static_cast<double>(frames) / m.sampleRate();
}

void setPlayObserver(PlayObserver observer) { state().observer = std::move(observer); }

void notePlay(std::string_view clip, bool oneShot) {
    if (state().observer) state().observer(clip, oneShot);
}

}  // namespace ch::Audio
