#pragma once
// A small state machine over clips: named states, each playing a clip, some
// moving on to another state when their clip ends. While the component is
// disabled nothing plays; enabling it starts the state asked for with play(),
// or else the first state. Clips come from the files `clips` lists, as for
// Animation.
//   states: ["Idle=GuardIdle", "Salute=GuardSalute>Idle"]
// "Salute" plays the clip "GuardSalute", then goes to "Idle"; a bare "Idle"
// plays the clip "Idle".
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/anim/AnimationClip.h"
#include "core/anim/ClipPlayer.h"

namespace ch {

class Animator : public Component {
public:
    std::vector<std::string> clips;   // animation files
    std::vector<std::string> states;  // "State=Clip" or "State=Clip>NextState"; the first is where it starts

    // Plays the state from its start now if the animator is on, else when it
    // comes on. Throws UnknownAnimation (the handler ends) for a state it lacks.
    void play(const std::string& state);
    // The state playing, or asked for while off; empty before any.
    const std::string& state() const { return state_; }
    bool isPlaying() const { return player_.playing(); }

    void created() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct State {
        std::string name, clip, next;
        const AnimationClip* resolved = nullptr;
        std::shared_ptr<const AnimationClipSet> owner;
    };
    void load();
    const State* find(const std::string& name) const;
    void enter(const State& s);

    std::vector<State> parsed_;
    bool loaded_ = false;
    std::string state_;
    bool pending_ = false;  // play() asked while off
    ClipPlayer player_;
};

}  // namespace ch
