// The advertising service as the game relies on it: start-up banners, one
// service across scene loads, the interstitial and the gameplay break.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/AdService.h"
#include "core/ScenarioHooks.h"
#include "core/ads/BannerOverlay.h"
#include "core/ads/AdArt.h"

namespace ch {
namespace {

std::string menusContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/menus"; }

struct Ads : test::EngineHarness {
    explicit Ads(const std::string& scene = "AdsBoot") : EngineHarness(menusContent(), scene) { engine->start(); }
    AdService& ads() { return AdService::current(); }
    void untilLoaded() { frames(40); }  // the fixtures answer after 0.5 s
};

TEST(AdService, StartsWithTheTopBannersShownAndTheOthersHidden) {
    Ads a;
    ASSERT_TRUE(AdService::exists());
    EXPECT_TRUE(a.ads().started());
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopLeft));
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopRight));
    EXPECT_FALSE(a.ads().bannerVisible(BannerSlot::Smart));
    EXPECT_FALSE(a.ads().bannerVisible(BannerSlot::LargeTopRight));
    // Requested at start, loaded a while later, never before.
    EXPECT_FALSE(a.ads().bannerLoaded(BannerSlot::TopLeft));
    a.frames(20);
    EXPECT_FALSE(a.ads().bannerLoaded(BannerSlot::TopLeft));
    a.frames(20);
    EXPECT_TRUE(a.ads().bannerLoaded(BannerSlot::TopLeft));
    EXPECT_EQ(a.ads().bannerGame(BannerSlot::TopLeft), "Roadhouse Diner Dash");  // never a test creative
    EXPECT_TRUE(a.ads().bannerLoaded(BannerSlot::LargeTopRight));  // loaded, still hidden
    EXPECT_FALSE(a.ads().bannerVisible(BannerSlot::LargeTopRight));
}

TEST(AdService, OneServiceSurvivesSceneLoadsAndKeepsItsBanners) {
    Ads a;
    AdService* first = &a.ads();
    a.ads().showBanner(BannerSlot::Smart);
    a.ads().hideBanner(BannerSlot::TopRight);
    a.engine->requestLoad("AdsNext");
    a.frames(2);
    ASSERT_EQ(a.engine->scene().name(), "AdsNext");
    EXPECT_EQ(&AdService::current(), first);
    EXPECT_EQ(a.engine->scene().find("Ads"), nullptr);  // the newcomer removed itself
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::Smart));
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopLeft));
    EXPECT_FALSE(a.ads().bannerVisible(BannerSlot::TopRight));
    int services = 0;
    for (Object* root : a.engine->allRoots())
        if (root->get<AdService>()) ++services;
    EXPECT_EQ(services, 1);
}

TEST(AdService, InterstitialTwiceShowsAtMostOneAndRequestsEachTime) {
    Ads a;
    EXPECT_EQ(a.ads().interstitialRequests(), 1);
    a.untilLoaded();
    ASSERT_TRUE(a.ads().interstitialLoaded());
    a.ads().interstitial();
    a.ads().interstitial();
    EXPECT_EQ(a.ads().interstitialsShown(), 1);
    EXPECT_EQ(a.ads().interstitialRequests(), 3);
    EXPECT_TRUE(a.ads().fullScreenShowing());
}

TEST(AdService, NothingLoadedShowsNothingAndAsksAgain) {
    Ads a;
    a.ads().interstitial();  // the start-up request has not come back yet
    EXPECT_EQ(a.ads().interstitialsShown(), 0);
    EXPECT_FALSE(a.ads().fullScreenShowing());
    EXPECT_EQ(a.ads().interstitialRequests(), 2);
}

TEST(AdService, GameplayBreakPrefersAReadyVideoAndLeavesTheInterstitial) {
    Ads a;
    a.untilLoaded();
    ASSERT_TRUE(a.ads().videoReady());
    ASSERT_TRUE(a.ads().interstitialLoaded());
    a.ads().gameplayBreak();
    EXPECT_EQ(a.ads().videosShown(), 1);
    EXPECT_EQ(a.ads().interstitialsShown(), 0);
    EXPECT_EQ(a.ads().interstitialRequests(), 1);
    EXPECT_TRUE(a.ads().interstitialLoaded());
    EXPECT_TRUE(a.ads().fullScreenShowing());
}

TEST(AdService, GameplayBreakWithoutVideoIsTheInterstitial) {
    Ads a("AdsNoVideo");
    a.untilLoaded();
    ASSERT_FALSE(a.ads().videoReady());
    a.ads().gameplayBreak();
    EXPECT_EQ(a.ads().videosShown(), 0);
    EXPECT_EQ(a.ads().interstitialsShown(), 1);
    EXPECT_EQ(a.ads().interstitialRequests(), 2);
}

TEST(AdService, AFullScreenAdTakesTouchesUntilItsCloseButton) {
    Ads a;
    a.untilLoaded();
    a.ads().interstitial();
    ASSERT_TRUE(a.ads().fullScreenShowing());
    const glm::ivec2 screen = a.engine->window().size();
    a.engine->queuePointer({0, vec2(screen) * 0.5f, PointerEvent::Down});
    a.engine->queuePointer({0, vec2(screen) * 0.5f, PointerEvent::Up});
    a.frames(1);
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopLeft));  // the button under it got nothing
    EXPECT_TRUE(a.ads().fullScreenShowing());
    const ads::FullScreenLayout l = ads::fullScreenLayout(screen, ads::adDp(screen));
    a.engine->queuePointer({0, l.close.center(), PointerEvent::Down});
    a.engine->queuePointer({0, l.close.center(), PointerEvent::Up});
    a.frames(1);
    EXPECT_FALSE(a.ads().fullScreenShowing());
    a.engine->queuePointer({0, vec2(screen) * 0.5f, PointerEvent::Down});
    a.engine->queuePointer({0, vec2(screen) * 0.5f, PointerEvent::Up});
    a.frames(1);
    EXPECT_FALSE(a.ads().bannerVisible(BannerSlot::TopLeft));  // now the button is reached
}

TEST(AdService, ATapOnADrawnBannerOpensItsStorePage) {
    Ads a;
    a.untilLoaded();
    const glm::ivec2 screen = a.engine->window().size();
    a.engine->queuePointer({0, ads::bannerRect(BannerSlot::TopLeft, screen).center(), PointerEvent::Down});
    a.engine->queuePointer({0, ads::bannerRect(BannerSlot::TopLeft, screen).center(), PointerEvent::Up});
    a.frames(1);
    ASSERT_EQ(a.engine->openedAddresses.size(), 1u);
    EXPECT_EQ(a.engine->openedAddresses.back(), "market://details?id=test.roadhouse");
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopLeft));
}

TEST(AdService, TheTestSwitchServesOnlyLabelledTestCreatives) {
    Ads a("AdsTest");
    a.untilLoaded();
    ASSERT_TRUE(a.ads().bannerLoaded(BannerSlot::TopLeft));
    EXPECT_EQ(a.ads().bannerGame(BannerSlot::TopLeft), "Test Ad");
    // Every slot gets the test unit, so even slots without a production unit fill.
    EXPECT_TRUE(a.ads().bannerLoaded(BannerSlot::Smart));
    a.ads().gameplayBreak();
    EXPECT_EQ(a.ads().videosShown(), 1);
}

TEST(AdService, EveryCallIsHarmlessWithoutAService) {
    test::EngineHarness h(menusContent(), "Bonus");
    h.engine->start();
    ASSERT_FALSE(AdService::exists());
    AdService& idle = AdService::current();
    idle.showBanner(BannerSlot::TopLeft);
    idle.interstitial();
    idle.gameplayBreak();
    EXPECT_FALSE(idle.bannerVisible(BannerSlot::TopLeft));
    EXPECT_EQ(idle.interstitialsShown(), 0);
    bool visible = true;
    std::string error;
    EXPECT_FALSE(adBannerVisible("top-left", visible, error));
    EXPECT_NE(error.find("no advertising service"), std::string::npos);
}

}  // namespace
}  // namespace ch
