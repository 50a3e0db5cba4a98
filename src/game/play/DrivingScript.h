#pragma once
// Forward/reverse switch of the driving panel: forward shows the gas pedal
// and offers the reverse button; reverse shows the brake pedal (held at a
// standstill it drives backwards) and offers the forward button. The pedals
// belong to the vehicle kit, which switches their objects back on every
// frame, so each side also has its image switched: a disabled image keeps a
// pedal off the screen and out of reach.
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class DrivingScript : public Component {
public:
    Ref<Object> Gas;
    Ref<Object> Brake;
    Ref<Object> RB;
    Ref<Object> FB;

    void ReverseButton();
    void ForwardButton();
};

}  // namespace ch
