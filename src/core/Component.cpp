/*
 * Turns changes of a component's enabled flag into start, onEnable and onDisable calls, and hands
 * its delayed calls and routines to the engine's scheduler. The steps run through Engine::guarded,
 * so an ordinary exception is reported and the game goes on.
 */
#include "core/Component.h"

#include <stdexcept>

#include "core/Audio.h"
#include "core/Engine.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Scene.h"

namespace ch {

Component::Component() = default;
// The token is shared, so a copy held elsewhere reads false once the component is gone.
Component::~Component() { life_->alive = false; }

const std::string& Component::className() const {
    static const std::string unregistered = "(unregistered)";
    return info_ ? info_->name : unregistered;
}

void Component::update() {
    noUpdate_ = true;
    if (owner_ && owner_->scene()) owner_->scene()->updatersChanged();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && life_->alive;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before its scene is live a component only records the flag.
    if (!owner_ || !owner_->scene() || !owner_->scene()->live() || !owner_->activeInHierarchy()) return;
    if (on && createdDone && !startedDone) {
        // Set before the call, so a start() that switches itself off and on again is not started
        // twice.
        startedDone = true;
        Engine::current().guarded(*this, "start", [&] { start(); });
    }
    refreshLive();
}

void Component::refreshLive() {
    const bool now = isActiveAndEnabled() && createdDone;
    // Only a change is reported; a start() that disables its own component gets neither onEnable
    // nor onDisable.
    if (now == liveState) return;
    liveState = now;
    Engine::current().guarded(*this, now ? "onEnable" : "onDisable", [&] { now ? onEnable() : onDisable(); });
}

vec3 Component::position() const { return owner_->position(); }

void Component::invoke(const std::string& handler, float seconds) {
    // Every name a class schedules is declared with its registration and
    // checked at start; an undeclared one is a slip in the code.
    if (!classInfo().declaresInvoke(handler))
        throw std::logic_error("invoke(\"" + handler + "\") names no handler " + className() + " declares it schedules");
    Engine& e = Engine::current();
    // Due in game time: 1.5 seconds asked at time 10 falls due at 11.5, and a zero time scale
    // holds it back.
    e.scheduler().schedule(*this, handler, e.time + seconds);
}

void Component::startRoutine(Routine routine) {
    Engine& e = Engine::current();
    e.scheduler().startRoutine(*this, std::move(routine), e.time);
}

void Component::playOneShot(const AudioClip& clip) const {
    // Ends the calling step quietly, since Engine::guarded swallows MissingReference.
    if (clip.empty()) throw MissingReference();
    Audio::playOneShot(clip);
}

}  // namespace ch
