#pragma once
// Three lights that go out together while a control is held (Trigger) and
// come back on when it is let go (NOTrigger).
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class RaceButtonAnim : public Component {
public:
    Ref<Object> Light1, Light2, Light3;

    void Trigger();
    void NOTrigger();
};

}  // namespace ch
