#pragma once
// A visual tyre that follows a wheel: every frame it is drawn it takes the
// wheel's world rotation. Its position stays its own.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class TyresRotation : public Component {
public:
    Ref<Object> Wheel;

    void update() override;
};

}  // namespace ch
