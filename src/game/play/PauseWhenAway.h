#pragma once
// On the HUD's pause button: when the player leaves the game while the button
// is on screen (a phone's home key, minimising, another window taking the
// focus), the button is pressed as a finger would press it, so the level
// waits behind its pause panel until the player is back.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class PauseWhenAway : public Component {
public:
    void update() override;
};

}  // namespace ch
