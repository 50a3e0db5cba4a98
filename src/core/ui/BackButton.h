#pragma once
// Marks a button that the back key (Escape, a phone's back key, a gamepad's
// east button) presses while it is on screen and nothing covers it, such as
// a panel's way back to the game, or the HUD's pause while a level is driven.
// The key is then spent: the scene's own back handling (the quit prompt) does
// not see it.
#include "core/Component.h"

namespace ch {

class BackButton : public Component {};

}  // namespace ch
