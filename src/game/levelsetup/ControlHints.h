#pragma once
// The instruction card's line on the controls, in the words of the device the
// player is using: the on-screen pedals on a touch screen, the keys on a
// keyboard, the pad's buttons on a gamepad. It follows the player while the
// card shows, so picking up the pad changes the line at once.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Input.h"

namespace ch {

class ControlHints : public Component {
public:
    std::string touch, keys, pad;  // the words for each device; an empty one leaves the text as laid out

    void start() override;
    void update() override;

private:
    void show();

    bool shown_ = false;
    InputDevice device_ = InputDevice::Touch;
};

}  // namespace ch
