#pragma once
// The gorilla by the road: when the truck comes into its volume it jumps,
// and 3.25 s of game time later it settles into its idle pose. Every entry
// starts the jump again and schedules another settle.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class GorrilaActiveAnim1 : public Component {
public:
    Ref<Object> GorillaMAnim;  // carries the animator that gets switched on
    Ref<Object> Gorilla;       // carries the Animation that plays "Jump" and "Idle"

    void triggerEnter(const std::string& otherTag) override;
    void t1();
};

}  // namespace ch
