/*
 * Parses the state strings once into parsed_, with each clip already resolved, then drives a
 * ClipPlayer from that table. A state starts through enter, whether asked for by play, by
 * onEnable, or by update when a clip ends. While the component is off, play only notes the name in
 * state_ and pending_, and onEnable picks it up.
 */
#include "core/anim/Animator.h"

#include <cstdio>
#include <set>

#include "core/LoadError.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/anim/AnimationLibrary.h"

namespace ch {

static const Registration<Animator> reg("Animator", [](auto& c) {
    c.field("clips", &Animator::clips).names("animations", ".yaml").field("states", &Animator::states);
});

void Animator::load() {
    if (loaded_) return;
    loaded_ = true;
    std::vector<std::shared_ptr<const AnimationClipSet>> sets;
    for (const std::string& file : clips) sets.push_back(AnimationLibrary::get(file));
    const std::string where = "the Animator on '" + object().path() + "'";
    auto bad = [&](const std::string& why) {
        return LoadError(AnimationLibrary::pathOf(clips.empty() ? std::string("?") : clips.front()) + ": " + where + ": " + why);
    };
    parsed_.clear();
    for (const std::string& entry : states) {
        State s;
        const size_t eq = entry.find('=');
        // Without '=', find gives npos and substr takes the whole entry, so a bare "Idle" becomes
        // both the state's name and its clip.
        s.name = entry.substr(0, eq);
        std::string rest = eq == std::string::npos ? s.name : entry.substr(eq + 1);
        const size_t gt = rest.find('>');
        if (gt != std::string::npos) {
            s.next = rest.substr(gt + 1);
            rest = rest.substr(0, gt);
        }
        s.clip = rest;
        // "Salute=GuardSalute>" is refused too: a '>' with nothing after it is an error, not a
        // state without a next.
        if (s.name.empty() || s.clip.empty() || (gt != std::string::npos && s.next.empty()))
            throw bad("state \"" + entry + "\" is not State=Clip or State=Clip>Next");
        // parsed_ holds only the entries before this one, so a hit means the name is taken.
        if (find(s.name)) throw bad("a second state named \"" + s.name + "\"");
        for (const auto& set : sets)
            if ((s.resolved = set->find(s.clip))) {
                s.owner = set;
                break;
            }
        if (!s.resolved) throw bad("state \"" + s.name + "\" plays \"" + s.clip + "\", which none of its clip files holds");
        parsed_.push_back(std::move(s));
    }
    // Needs a pass of its own, since a state may go on to one listed after it.
    for (const State& s : parsed_)
        if (!s.next.empty() && !find(s.next)) throw bad("state \"" + s.name + "\" goes on to \"" + s.next + "\", which is not a state");
}

const Animator::State* Animator::find(const std::string& name) const {
    for (const State& s : parsed_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::created() { load(); }

void Animator::enter(const State& s) {
    state_ = s.name;
    // Cleared on every start, so a request made while off is used once; switching off and on again
    // later begins at the first state.
    pending_ = false;
    player_.play(object(), *s.resolved, s.owner);
}

void Animator::play(const std::string& name) {
    load();
    const State* s = find(name);
    if (!s) {
        const std::string message = "the Animator on '" + object().path() + "' has no state \"" + name + "\"";
        static std::set<std::string> reported;
        if (reported.insert(message).second) std::fprintf(stderr, "crudehaul: %s\n", message.c_str());
        throw UnknownAnimation(message);
    }
    // Posing waits until the animator is on; until then a later play simply replaces the name
    // asked for.
    if (isActiveAndEnabled() && liveState) {
        enter(*s);
    } else {
        state_ = s->name;
        pending_ = true;
    }
}

void Animator::onEnable() {
    load();
    const State* s = pending_ ? find(state_) : (parsed_.empty() ? nullptr : &parsed_.front());
    if (s) enter(*s);
}

// Leaves state_ alone, so state() still names the last state while the animator is off.
void Animator::onDisable() { player_.stop(); }

void Animator::update() {
    // advance returns true only on the step that ends a once-clip, so a looping or ping-pong clip
    // never moves on to its next state. The next clip starts at time 0; time past the end is not
    // carried over.
    if (!player_.advance(Time::deltaTime())) return;
    const State* s = find(state_);
    if (s && !s->next.empty())
        if (const State* n = find(s->next)) enter(*n);
}

}  // namespace ch
