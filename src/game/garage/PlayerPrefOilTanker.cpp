#include "game/garage/PlayerPrefOilTanker.h"

#include "core/AdService.h"
#include "core/Cash.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/SceneManager.h"

namespace ch {

static const Registration<PlayerPrefOilTanker> reg("PlayerPrefOilTanker", [](auto& c) {
    c.field("Click", &PlayerPrefOilTanker::Click)
        .field("NotEnoughCredit", &PlayerPrefOilTanker::NotEnoughCredit)
        .field("Buy2", &PlayerPrefOilTanker::Buy2)
        .field("Buy3", &PlayerPrefOilTanker::Buy3)
        .handler("PurchaseCar2", &PlayerPrefOilTanker::PurchaseCar2)
        .handler("PurchaseCar3", &PlayerPrefOilTanker::PurchaseCar3)
        .handler("CashDisable", &PlayerPrefOilTanker::CashDisable)
        .handler("Select1", &PlayerPrefOilTanker::Select1)
        .handler("Select2", &PlayerPrefOilTanker::Select2)
        .handler("Select3", &PlayerPrefOilTanker::Select3)
        .invokes("CashDisable")
        .loadsScene("SelectMode");
});

// An owned truck's buy control goes, uncovering its select control.
void PlayerPrefOilTanker::update() {
    if (Prefs::getInt("PURCH2") == 1) Buy2->setActive(false);
    if (Prefs::getInt("PURCH3") == 1) Buy3->setActive(false);
}

// No ownership check here: the buy control is gone once the truck is owned.
void PlayerPrefOilTanker::PurchaseCar2() {
    playOneShot(Click);
    const int cash = Prefs::getInt("P");
    if (cash >= 999) {
        Prefs::setInt("P", addCash(cash, -999));
        Prefs::setInt("PURCH2", 1);
        return;
    }
    NotEnoughCredit->setActive(true);
    invoke("CashDisable", 2.0f);
}

void PlayerPrefOilTanker::PurchaseCar3() {
    playOneShot(Click);
    const int cash = Prefs::getInt("P");
    if (cash >= 1999) {
        Prefs::setInt("P", addCash(cash, -1999));
        Prefs::setInt("PURCH3", 1);
        return;
    }
    NotEnoughCredit->setActive(true);
    invoke("CashDisable", 2.0f);
}

// Each failed press schedules its own; the first to come due hides the notice.
void PlayerPrefOilTanker::CashDisable() { NotEnoughCredit->setActive(false); }

// The three selections differ only in which truck's key gets the 1. The
// banner calls after the load still count: the service outlives the scene.
void PlayerPrefOilTanker::select(int one, int two, int three) {
    playOneShot(Click);
    Prefs::setInt("1CH", one);
    Prefs::setInt("2CH", two);
    Prefs::setInt("3CH", three);
    SceneManager::load("SelectMode");
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
}

void PlayerPrefOilTanker::Select1() { select(1, 0, 0); }
void PlayerPrefOilTanker::Select2() { select(0, 1, 0); }
void PlayerPrefOilTanker::Select3() { select(0, 0, 1); }

}  // namespace ch
