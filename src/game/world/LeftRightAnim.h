#pragma once
// Two clips on one object, for a control's two events: Trigger plays "LR2",
// NOTrigger plays "LR1".
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class LeftRightAnim : public Component {
public:
    Ref<Object> Race1;  // carries the Animation with "LR1" and "LR2"

    void Trigger();
    void NOTrigger();
};

}  // namespace ch
