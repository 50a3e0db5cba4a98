#include "game/garage/TScoreScript.h"

#include <string>

#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/ui/UIText.h"

namespace ch {

static const Registration<TScoreScript> reg("TScoreScript",
                                            [](auto& c) { c.field("GFullScore", &TScoreScript::GFullScore); });

// The balance as it comes on (the level HUD comes on after this frame's
// per-frame steps), not the text as laid out.
void TScoreScript::onEnable() { update(); }

// Plain decimal, nothing around it: the scene draws the coin and the frame.
void TScoreScript::update() { GFullScore->text = std::to_string(Prefs::getInt("P")); }

}  // namespace ch
