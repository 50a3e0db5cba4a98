#pragma once
// Brings up the instruction panel when its own object first comes on: it sits
// in a level's world, so the panel shows whenever a level starts.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class T1 : public Component {
public:
    Ref<Object> InstructionPannel;

    void start() override;
};

}  // namespace ch
