#pragma once
#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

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
