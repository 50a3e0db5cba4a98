/*
 * Keeps a process-wide list of the living weather components and mixes those of one scene into a
 * frame's look. Switching a component on or off only records the weight reached and the moment;
 * weight() derives the fade from those whenever asked, so nothing needs a per-frame update.
 * Callers pass a game time that has to run on the clock turn() stamps with, particleClock().
 */
#include "core/render/WeatherLook.h"

#include <algorithm>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/render/ParticlePass.h"
#include "core/render/RenderBatcher.h"

namespace ch {

namespace {
const Registration<WeatherLook> reg("WeatherLook", [](auto& c) {
    c.color("skyTop", &WeatherLook::skyTop)
        .color("skyHorizon", &WeatherLook::skyHorizon)
        .color("fogColor", &WeatherLook::fogColor)
        .field("fogStart", &WeatherLook::fogStart)
        .field("fogEnd", &WeatherLook::fogEnd)
        .field("light", &WeatherLook::light)
        .field("ambient", &WeatherLook::ambient)
        .field("fade", &WeatherLook::fade);
});

std::vector<WeatherLook*>& liveLooks() {
    static std::vector<WeatherLook*> v;
    return v;
}
}  // namespace

WeatherLook::WeatherLook() { liveLooks().push_back(this); }

WeatherLook::~WeatherLook() {
    auto& v = liveLooks();
    v.erase(std::find(v.begin(), v.end(), this));
}

void WeatherLook::onEnable() { turn(true); }
void WeatherLook::onDisable() { turn(false); }

void WeatherLook::turn(bool on) {
    // A fade cut short turns back from where it got to.
    const double now = particleClock();
    // weight() reads the old since_ and on_, so it runs before they are overwritten. With a fade
    // of 2, switching off 0.5 s after switching on stores 0.25, and the way back takes 0.5 s.
    from_ = weight(now);
    since_ = now;
    on_ = on;
}

float WeatherLook::weight(double now) const {
    const float moved = fade > 0.0f ? float(std::max(0.0, now - since_)) / fade : 1.0f;
    return std::clamp(on_ ? from_ + moved : from_ - moved, 0.0f, 1.0f);
}

float WeatherLook::totalWeight(const Scene* scene, double now) {
    float sum = 0.0f;
    for (const WeatherLook* w : liveLooks())
        if (w->owner() && w->owner()->scene() == scene) sum += w->weight(now);
    return sum;
}

void WeatherLook::blend(FrameLook& look, const Scene* scene, double now) {
    for (const WeatherLook* w : liveLooks()) {
        if (!w->owner() || w->owner()->scene() != scene) continue;
        const float t = w->weight(now);
        if (t <= 0.0f) continue;
        const float s = t * t * (3.0f - 2.0f * t);  // eased, so it settles in
        look.skyTop = glm::mix(look.skyTop, vec3(w->skyTop), s);
        look.skyHorizon = glm::mix(look.skyHorizon, vec3(w->skyHorizon), s);
        look.fogColor = glm::mix(look.fogColor, vec3(w->fogColor), s);
        look.fogStart = glm::mix(look.fogStart, w->fogStart, s);
        look.fogEnd = std::max(glm::mix(look.fogEnd, w->fogEnd, s), look.fogStart + 0.01f);
        // Scaled rather than mixed toward a value, so looks compound: two at full weight with
        // light 0.5 leave a quarter of the sun.
        look.sunColor *= glm::mix(1.0f, w->light, s);
        look.ambient *= glm::mix(1.0f, w->ambient, s);
    }
}

}  // namespace ch
