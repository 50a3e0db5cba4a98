// The process-wide audio facade over the shared mixer and the clip library.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"

namespace ch::Audio {

namespace {

struct State {
    float fallbackVolume = 1.0f;  // the listener volume when no engine runs
    std::map<std::string, int, std::less<>> oneShots, sourcePlays;
    int oneShotTotal = 0;
    std::set<std::string, std::less<>> reportedUnknown;
    const Engine* pumpedEngine = nullptr;
    double pumpedUntil = 0;
    long listenerFrame = -2;  // frame of the last setListener
    long followedFrame = -1;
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

void count(std::map<std::string, int, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    if (it == m.end()) m.emplace(std::string(name), 1);
    else ++it->second;
}

int lookup(const std::map<std::string, int, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    return it == m.end() ? 0 : it->second;
}

void start(const AudioClip& clip, const vec3& position, float volume, bool spatial) {
    pump();
    count(state().oneShots, clip.name);
    ++state().oneShotTotal;
    VoiceParams p;
    p.buffer = bufferFor(clip);
    if (!p.buffer) return;
    p.volume = volume;
    p.spatial = spatial;
    p.position = position;
    mixer().play(p);
}

// The camera that draws the frame, by the renderer's rule: enabled, on an
// object active in the hierarchy, highest depth, first in scene order on a tie.
const Camera* drawingCamera(Engine& e) {
    const Camera* best = nullptr;
    std::vector<const Object*> stack;
    const std::vector<Object*> roots = e.allRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (const Camera* c = o->get<Camera>(); c && c->enabled() && (!best || c->depth > best->depth)) best = c;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    return best;
}

// The renderer reports its camera with setListener each frame it draws; on a
// frame it did not, the listener is found here so spatial sounds stay right.
void followCamera(Engine& e) {
    State& s = state();
    if (s.followedFrame == e.frameCount) return;
    s.followedFrame = e.frameCount;
    if (s.listenerFrame >= e.frameCount - 1) return;
    if (const Camera* c = drawingCamera(e)) mixer().setListener(c->object().position(), c->object().rotation());
}

}  // namespace

Mixer& mixer() {
    static Mixer m(AudioLibrary::kSampleRate);
    return m;
}

void playOneShot(const AudioClip& clip, const vec3& position) { start(clip, position, 1.0f, false); }

void playOneShotAt(const AudioClip& clip, const vec3& position, float volume) {
    start(clip, position, volume, true);
}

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

int oneShotCount(std::string_view name) { return lookup(state().oneShots, name); }
int oneShotTotal() { return state().oneShotTotal; }
int sourcePlayCount(std::string_view name) { return lookup(state().sourcePlays, name); }
void countSourcePlay(std::string_view name) { count(state().sourcePlays, name); }

void resetCounters() {
    state().oneShots.clear();
    state().sourcePlays.clear();
    state().oneShotTotal = 0;
}

}  // namespace ch::Audio
