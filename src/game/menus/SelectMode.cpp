#include "game/menus/SelectMode.h"

#include "core/AdService.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

static const Registration<SelectMode> reg("SelectMode", [](auto& c) {
    c.field("W2B", &SelectMode::W2B)
        .field("Click", &SelectMode::Click)
        .handler("Mode1", &SelectMode::Mode1)
        .handler("Mode2", &SelectMode::Mode2)
        .handler("Back", &SelectMode::Back)
        .loadsScene("Environment")
        .loadsScene("Environment2")
        .loadsScene("Garage");
});

// The ads come before the click here; the restart flag opens the level panel.
void SelectMode::Mode1() {
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
    AdService::current().interstitial();
    playOneShot(Click);
    Prefs::setInt("Restart", 1);
    W2B->setActive(true);
    SceneManager::load("Environment");
}

// Mode 2 switches W2B before writing its flag; it never reads "M2" itself.
void SelectMode::Mode2() {
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
    AdService::current().interstitial();
    playOneShot(Click);
    W2B->setActive(true);
    Prefs::setInt("Restart2", 1);
    SceneManager::load("Environment2");
}

void SelectMode::Back() {
    playOneShot(Click);
    SceneManager::load("Garage");
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

}  // namespace ch
