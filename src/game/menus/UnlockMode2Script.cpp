/*
 * Polls "M2" in update, so an unlock stored while the menu is up shows without reloading the
 * scene.
 */
#include "game/menus/UnlockMode2Script.h"

#include "core/PrefStore.h"
#include "core/Registry.h"

namespace ch {

static const Registration<UnlockMode2Script> reg("UnlockMode2Script", [](auto& c) {
    c.field("Lock2Mode", &UnlockMode2Script::Lock2Mode)
        .field("Text", &UnlockMode2Script::Text)
        .handler("Mode2Lock", &UnlockMode2Script::Mode2Lock);
});

// Never switches the lock back on.
void UnlockMode2Script::update() {
    if (Prefs::getInt("M2") == 1) Lock2Mode->setActive(false);
}

// Reads no key and leaves the notice on.
void UnlockMode2Script::Mode2Lock() { Text->setActive(true); }

}  // namespace ch
