#pragma once
#include "game/Layer.h"

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

// The cover over the mode-2 entry: it goes once "M2" is 1, and until then a
// press on it shows the notice.
class UnlockMode2Script : public Component {
public:
    Ref<Object> Lock2Mode;
    Ref<Object> Text;

    void update() override;

    void Mode2Lock();
};

}  // namespace ch
