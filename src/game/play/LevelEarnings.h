#pragma once
// The level-complete panel's figures: what this visit to the mode scene has
// paid (the cash "P" now against "P" when the scene came up; one visit plays
// one level) and the cash now. Both read from the store every frame, so the
// panel shows whatever the finish and its reward triggers really paid.
#include "game/Layer.h"

#include <cstdint>

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class UIText;

class LevelEarnings : public Component {
public:
    Ref<UIText> Reward;  // "+212"
    Ref<UIText> Cash;    // "1,234"

    void created() override;
    void update() override;

private:
    int32_t atStart_ = 0;
};

}  // namespace ch
