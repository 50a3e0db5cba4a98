#pragma once
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The back key opens the quit prompt; "stay" starts the current scene afresh.
class QuitCode : public Component {
public:
    Ref<Object> Quit;

    void update() override;

    void Yes();
    void No();
};

}  // namespace ch
