#pragma once
#include "game/Layer.h"

#include "core/AudioClip.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The two mode entries and the way back to the garage.
class SelectMode : public Component {
public:
    Ref<Object> W2B;
    AudioClip Click;

    void Mode1();
    void Mode2();
    void Back();
};

}  // namespace ch
