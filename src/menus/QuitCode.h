#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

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
