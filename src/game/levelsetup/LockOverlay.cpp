/*
 * Takes locks off level buttons by polling the preference store. The shared update walks levels 2
 * to 10 and asks the virtual unlockKey for each value, so the two modes differ only in the switch
 * that picks the key. Level 1 has neither a lock nor a key.
 */
#include "game/levelsetup/LockOverlay.h"

#include "core/PrefStore.h"
#include "core/Registry.h"

namespace ch {

namespace {
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("Lock2", &T::Lock2)
        .field("Lock3", &T::Lock3)
        .field("Lock4", &T::Lock4)
        .field("Lock5", &T::Lock5)
        .field("Lock6", &T::Lock6)
        .field("Lock7", &T::Lock7)
        .field("Lock8", &T::Lock8)
        .field("Lock9", &T::Lock9)
        .field("Lock10", &T::Lock10);
}

const Registration<lockScript> mode1("lockScript", [](auto& c) { describe(c); });
const Registration<lockScript2> mode2("lockScript2", [](auto& c) { describe(c); });
}  // namespace

int lockScript::unlockKey(int n) const {
    switch (n) {
        case 2: return Prefs::getInt("Lock2");
        case 3: return Prefs::getInt("Lock3");
        case 4: return Prefs::getInt("Lock4");
        case 5: return Prefs::getInt("Lock5");
        case 6: return Prefs::getInt("Lock6");
        case 7: return Prefs::getInt("Lock7");
        case 8: return Prefs::getInt("Lock8");
        case 9: return Prefs::getInt("Lock9");
        case 10: return Prefs::getInt("Lock10");
    }
    // Reached only for n outside 2 to 10; 0 is not 1, so update would treat such a level as
    // locked.
    return 0;
}

// A separate set of keys, so unlocking a level in mode 1 leaves its mode 2 lock on.
int lockScript2::unlockKey(int n) const {
    switch (n) {
        case 2: return Prefs::getInt("2Lock2");
        case 3: return Prefs::getInt("2Lock3");
        case 4: return Prefs::getInt("2Lock4");
        case 5: return Prefs::getInt("2Lock5");
        case 6: return Prefs::getInt("2Lock6");
        case 7: return Prefs::getInt("2Lock7");
        case 8: return Prefs::getInt("2Lock8");
        case 9: return Prefs::getInt("2Lock9");
        case 10: return Prefs::getInt("2Lock10");
    }
    return 0;
}

// All nine keys, every frame, levels 2 to 10 in order.
void LockOverlay::update() {
    const Ref<Object>* locks[9] = {&Lock2, &Lock3, &Lock4, &Lock5, &Lock6, &Lock7, &Lock8, &Lock9, &Lock10};
    // The array starts at level 2, hence n - 2: level 2 is locks[0] and level 10 is locks[8].
    for (int n = 2; n <= 10; ++n)
        if (unlockKey(n) == 1) (*locks[n - 2])->setActive(false);
}

}  // namespace ch
