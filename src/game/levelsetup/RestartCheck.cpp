/*
 * Reads the restart flag once, in created, and opens the panel only on exactly 1. SelectMode
 * writes the flag before it loads the scene, and nothing here resets it after reading.
 */
#include "game/levelsetup/RestartCheck.h"

#include "core/PrefStore.h"
#include "core/Registry.h"

namespace ch {

namespace {
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("levelpannel", &T::levelpannel);
}

const Registration<restartCode> mode1("restartCode", [](auto& c) { describe(c); });
const Registration<RestartCode2> mode2("RestartCode2", [](auto& c) { describe(c); });
}  // namespace

int restartCode::restartFlag() const { return Prefs::getInt("Restart"); }
int RestartCode2::restartFlag() const { return Prefs::getInt("Restart2"); }

void RestartCheck::created() {
    if (restartFlag() == 1) levelpannel->setActive(true);
}

}  // namespace ch
