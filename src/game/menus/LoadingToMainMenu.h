#pragma once
#include "game/Layer.h"

#include "core/Component.h"

namespace ch {

// The boot scene's only behaviour: the main menu comes 3 s after the start.
class LoadingToMainMenu : public Component {
public:
    void start() override;
    void t2();
};

}  // namespace ch
