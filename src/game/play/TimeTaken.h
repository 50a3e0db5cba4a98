#pragma once
// How long the level took, for the level-complete panel: the game time the
// level's countdown (the GameTime on the same object) has run, as minutes and
// seconds, "01:23". It follows the countdown, so it stops where the finish
// switched the countdown off, and a pause does not count.
#include "game/Layer.h"

#include <string>

#include "core/Component.h"
#include "core/Ref.h"

namespace ch {

class UIText;

class TimeTaken : public Component {
public:
    Ref<UIText> Shown;

    void update() override;

    // Whole seconds as mm:ss, the minutes going past 99 if need be.
    static std::string format(double seconds);
};

}  // namespace ch
