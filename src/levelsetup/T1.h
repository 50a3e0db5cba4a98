#pragma once
// Brings up the instruction panel when its own object first comes on: it sits
// in a level's world, so the panel shows whenever a level starts.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class T1 : public Component {
public:
    Ref<Object> InstructionPannel;

    void start() override;
};

}  // namespace ch
