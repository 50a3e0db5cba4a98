#include "game/play/PauseWhenAway.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/ui/UIButton.h"
#include "core/ui/UISystem.h"

namespace ch {

namespace {
const Registration<PauseWhenAway> reg("PauseWhenAway", [](auto&) {});
}  // namespace

// Per-frame steps run only while the button's object is on; covered by an
// end-of-level panel, it is not the player's to press and stays alone.
void PauseWhenAway::update() {
    if (!Input::frame().wentAway) return;
    UIButton* button = object().get<UIButton>();
    if (!button || !button->enabled() || !button->interactable) return;
    Engine& e = Engine::current();
    if (!e.ui().reachable(object(), e.allRoots())) return;
    button->press();
}

}  // namespace ch
