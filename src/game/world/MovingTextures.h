#pragma once
// Scrolls the main texture of the renderer on its object sideways: the
// offset is the game time since start times `speed`, worked out afresh each
// frame, so it stands still while the game is paused.
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

class MovingTextures : public Component {
public:
    float speed = 0;  // texture repeats per second of game time

    void update() override;
};

}  // namespace ch
