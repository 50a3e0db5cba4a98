/*
 * Runs the level choice for two modes that share all the steps here and differ in the preference
 * key that stores the level number. A LevelN handler calls choose, which puts up the loading panel
 * and schedules the matching LeN by name; two seconds later LeN calls reveal, which stores the
 * number and switches the level's object on. Start clears the number first, and Back leaves for
 * the main menu.
 */
#include "game/levelsetup/LevelSelection.h"

#include "core/AdService.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

namespace {
// One list serves both registered classes, so their field and handler names cannot drift apart. A
// new level needs its field, both handlers and its invokes entry here.
template <class T>
void describe(ClassBuilder<T>& c) {
    c.field("Cameras", &T::Cameras)
        .field("LoadingPannel", &T::LoadingPannel)
        .field("L1", &T::L1)
        .field("L2", &T::L2)
        .field("L3", &T::L3)
        .field("L4", &T::L4)
        .field("L5", &T::L5)
        .field("L6", &T::L6)
        .field("L7", &T::L7)
        .field("L8", &T::L8)
        .field("L9", &T::L9)
        .field("L10", &T::L10)
        .field("Pannel", &T::Pannel)
        .field("Click", &T::Click)
        .handler("Level1", &T::Level1)
        .handler("Level2", &T::Level2)
        .handler("Level3", &T::Level3)
        .handler("Level4", &T::Level4)
        .handler("Level5", &T::Level5)
        .handler("Level6", &T::Level6)
        .handler("Level7", &T::Level7)
        .handler("Level8", &T::Level8)
        .handler("Level9", &T::Level9)
        .handler("Level10", &T::Level10)
        .handler("Le1", &T::Le1)
        .handler("Le2", &T::Le2)
        .handler("Le3", &T::Le3)
        .handler("Le4", &T::Le4)
        .handler("Le5", &T::Le5)
        .handler("Le6", &T::Le6)
        .handler("Le7", &T::Le7)
        .handler("Le8", &T::Le8)
        .handler("Le9", &T::Le9)
        .handler("Le10", &T::Le10)
        .handler("Back", &T::Back)
        .invokes("Le1")
        .invokes("Le2")
        .invokes("Le3")
        .invokes("Le4")
        .invokes("Le5")
        .invokes("Le6")
        .invokes("Le7")
        .invokes("Le8")
        .invokes("Le9")
        .invokes("Le10")
        .loadsScene("MainMenu");
}

const Registration<LevelCode> mode1("LevelCode", [](auto& c) { describe(c); });
const Registration<LevelCode2> mode2("LevelCode2", [](auto& c) { describe(c); });
}  // namespace

// Each mode has its own key, so a choice in one leaves the other's number alone.
void LevelCode::setLevelKey(int level) { Prefs::setInt("Level", level); }
void LevelCode2::setLevelKey(int level) { Prefs::setInt("Level2", level); }

void LevelSelection::start() {
    Cameras->setActive(false);
    // Zero stands for no level chosen yet, since reveal stores 1 to 10. It stays in place through
    // the loading wait.
    setLevelKey(0);
}

// The reveal is a delayed call on this component, so it still comes after
// the panel it sits in has gone.
void LevelSelection::choose(const char* reveal) {
    playOneShot(Click);
    LoadingPannel->setActive(true);
    // The name must be one of the registered Le handlers, as the call is looked up by string.
    invoke(reveal, 2.0f);
    Pannel->setActive(false);
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
    AdService::current().showBanner(BannerSlot::Smart);
}

void LevelSelection::reveal(int level, const Ref<Object>& shown) {
    Cameras->setActive(true);
    LoadingPannel->setActive(false);
    // The number is stored before the level's object comes on, so anything there that reads the
    // key while starting finds the new level and not the 0 from start.
    setLevelKey(level);
    shown->setActive(true);
}

// Pressing level 7, for example, runs choose("Le7"), and after 2 s Le7 runs reveal(7, L7), which
// stores 7 and switches on L7.
void LevelSelection::Level1() { choose("Le1"); }
void LevelSelection::Level2() { choose("Le2"); }
void LevelSelection::Level3() { choose("Le3"); }
void LevelSelection::Level4() { choose("Le4"); }
void LevelSelection::Level5() { choose("Le5"); }
void LevelSelection::Level6() { choose("Le6"); }
void LevelSelection::Level7() { choose("Le7"); }
void LevelSelection::Level8() { choose("Le8"); }
void LevelSelection::Level9() { choose("Le9"); }
void LevelSelection::Level10() { choose("Le10"); }

// The number and the object are paired by hand here, so both must change together.
void LevelSelection::Le1() { reveal(1, L1); }
void LevelSelection::Le2() { reveal(2, L2); }
void LevelSelection::Le3() { reveal(3, L3); }
void LevelSelection::Le4() { reveal(4, L4); }
void LevelSelection::Le5() { reveal(5, L5); }
void LevelSelection::Le6() { reveal(6, L6); }
void LevelSelection::Le7() { reveal(7, L7); }
void LevelSelection::Le8() { reveal(8, L8); }
void LevelSelection::Le9() { reveal(9, L9); }
void LevelSelection::Le10() { reveal(10, L10); }

// No key written: the restart flag keeps its value. The banner calls after
// the load still count: the service outlives the scene.
void LevelSelection::Back() {
    playOneShot(Click);
    // Left before any level was revealed, the mode's key still holds the 0 written by start.
    SceneManager::load("MainMenu");
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

}  // namespace ch
