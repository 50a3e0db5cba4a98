#pragma once
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

// Music volume follows the stored music switch every frame.
class Sound3 : public Component {
public:
    void update() override;
};

}  // namespace ch
