#pragma once
// Three lights that go out together while a control is held (Trigger) and
// come back on when it is let go (NOTrigger).
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class RaceButtonAnim : public Component {
public:
    Ref<Object> Light1, Light2, Light3;

    void Trigger();
    void NOTrigger();
};

}  // namespace ch
