/*
 * Turns the stored level number into which of the ten worlds is on. start asks for both top
 * banners once; update then polls levelKey, so a number written while the scene runs takes effect
 * at the next update with no call between the two components.
 */
#include "game/levelsetup/LevelWorldActivator.h"

#include "core/AdService.h"
#include "core/Audio.h"
#include "core/PrefStore.h"
#include "core/Registry.h"

namespace ch {

namespace {
// T is the registered class, so both modes bind the same ten names from one list.
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("Lev1", &T::Lev1)
        .field("Lev2", &T::Lev2)
        .field("Lev3", &T::Lev3)
        .field("Lev4", &T::Lev4)
        .field("Lev5", &T::Lev5)
        .field("Lev6", &T::Lev6)
        .field("Lev7", &T::Lev7)
        .field("Lev8", &T::Lev8)
        .field("Lev9", &T::Lev9)
        .field("Lev10", &T::Lev10);
}

const Registration<levelSelectionCode> mode1("levelSelectionCode", [](auto& c) { describe(c); });
const Registration<LS2> mode2("LS2", [](auto& c) { describe(c); });
}  // namespace

int levelSelectionCode::levelKey() const { return Prefs::getInt("Level"); }
int LS2::levelKey() const { return Prefs::getInt("Level2"); }

void LevelWorldActivator::start() {
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

// The key is read again for every value; at most one matches. Switching a
// world to the state it is in changes nothing.
void LevelWorldActivator::update() {
    const Ref<Object>* worlds[10] = {&Lev1, &Lev2, &Lev3, &Lev4, &Lev5, &Lev6, &Lev7, &Lev8, &Lev9, &Lev10};
    for (int v = 1; v <= 10; ++v) {
        if (levelKey() != v) continue;
        Audio::setListenerVolume(1.0f);
        // With a key of 3, i == v holds only for Lev3 at worlds[2], and the other nine get false.
        for (int i = 1; i <= 10; ++i) (*worlds[i - 1])->setActive(i == v);
    }
}

}  // namespace ch
