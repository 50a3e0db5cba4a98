#pragma once
// The cheetah by the road: when the truck comes into its volume it jumps,
// and 2 s of game time later it crouches into its fighting stance. Every
// entry starts the jump again and schedules another crouch.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class CheetahActive : public Component {
public:
    Ref<Object> CheetaMAnim;  // carries the animator that gets switched on
    Ref<Object> Cheeta;       // carries the Animation that plays "Jump" and "Fight Idle"

    void triggerEnter(const std::string& otherTag) override;
    void t1();
};

}  // namespace ch
