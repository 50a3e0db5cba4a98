/*
 * Binds three scene-set addresses and three handlers by name, so a scene can connect each button
 * to its own. Each handler reads its field at the moment of the call, so a changed address applies
 * from the next press.
 */
#include "game/rewards/AdsLink.h"

#include "core/App.h"
#include "core/Registry.h"

namespace ch {

static const Registration<AdsLink> reg("AdsLink", [](auto& c) {
    c.field("firstAddress", &AdsLink::firstAddress)
        .field("secondAddress", &AdsLink::secondAddress)
        .field("thirdAddress", &AdsLink::thirdAddress)
        .handler("Promo_First", &AdsLink::Promo_First)
        .handler("Promo_Second", &AdsLink::Promo_Second)
        .handler("Promo_Third", &AdsLink::Promo_Third);
});

void AdsLink::Promo_First() { App::openAddress(firstAddress); }
void AdsLink::Promo_Second() { App::openAddress(secondAddress); }
void AdsLink::Promo_Third() { App::openAddress(thirdAddress); }

}  // namespace ch
