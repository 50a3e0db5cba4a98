/*
 * Passes five named handlers straight on to the advertising service and keeps no state of its own.
 * The service is fetched anew on each call, so no reference to it is held between presses.
 */
#include "game/rewards/DemoScript.h"

#include "core/AdService.h"
#include "core/Registry.h"

namespace ch {

static const Registration<DemoScript> reg("DemoScript", [](auto& c) {
    c.handler("ShowInterstitial", &DemoScript::ShowInterstitial)
        .handler("ShowBanner", &DemoScript::ShowBanner)
        .handler("ShowBannerLarge", &DemoScript::ShowBannerLarge)
        .handler("HideBanner", &DemoScript::HideBanner)
        .handler("HideBannerLarge", &DemoScript::HideBannerLarge);
});

void DemoScript::ShowInterstitial() { AdService::current().interstitial(); }
void DemoScript::ShowBanner() { AdService::current().showBanner(BannerSlot::TopLeft); }
void DemoScript::ShowBannerLarge() { AdService::current().showBanner(BannerSlot::LargeTopRight); }
// Hiding goes by slot, so this must name the slot ShowBanner uses; the large pair shares
// LargeTopRight in the same way.
void DemoScript::HideBanner() { AdService::current().hideBanner(BannerSlot::TopLeft); }
void DemoScript::HideBannerLarge() { AdService::current().hideBanner(BannerSlot::LargeTopRight); }

}  // namespace ch
