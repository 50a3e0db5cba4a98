// Taps on the ads as the window delivers them (finger down, moves, up, in
// the frame's input): banners and the full-screen ad's X and button act on
// a release inside what was pressed, and a tap aimed at an ad that goes by
// itself reaches nothing under it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineHarness.h"
#include "core/AdService.h"
#include "core/ads/AdArt.h"
#include "core/ads/BannerOverlay.h"
#include "core/ads/FullScreenAd.h"

namespace ch {
namespace {

const char* const kStore = "market://details?id=test.roadhouse";

struct Ads : test::EngineHarness {
    Ads() : EngineHarness(std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/menus", "AdsBoot") { engine->start(); }
    AdService& ads() { return AdService::current(); }
    void run(double seconds) { frames(int(std::lround(seconds * 60))); }
};

// Where a finger goes. The X of the full-screen ad lies over the button of
// the top-right banner.
enum class Spot { X, AdButton, Middle };

// The window's first finger goes down, moves or lifts at a spot, or the game
// brings up the interstitial.
enum class Step { Down, Move, Up, AdComesUp };

struct Touch {
    Step step;
    Spot at;
    double thenRun;  // seconds of frames after it; 0: the next one comes in the same frame
};

struct TapCase {
    const char* name;
    double adUpFor;  // the interstitial has been up this long at the first touch; < 0: none
    std::vector<Touch> touches;
    int opened;      // times the store page opened
    bool adStillUp;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

constexpr auto Down = Step::Down, Move = Step::Move, Up = Step::Up;

const TapCase kTaps[] = {
    {"TheXReleasedAfterTheAdWentByItselfOpensNothing", 5.9, {{Down, Spot::X, 0.3}, {Up, Spot::X, 0.1}}, 0, false},
    {"AFingerLandingJustAfterTheAdWentOpensNothing", 6.1, {{Down, Spot::X, 0.1}, {Up, Spot::X, 0.1}}, 0, false},
    {"ABannerTappedWellAfterTheAdWentOpens", 6.6, {{Down, Spot::X, 0.1}, {Up, Spot::X, 0.1}}, 1, false},
    {"ABannerPressedAndReleasedInsideOpensOnce", -1, {{Down, Spot::X, 0.2}, {Up, Spot::X, 0.1}}, 1, false},
    {"ABannerTappedWithinOneFrameOpensOnce", -1, {{Down, Spot::X, 0}, {Up, Spot::X, 0.1}}, 1, false},
    {"ABannerPressedThenSlidOffOpensNothing", -1,
     {{Down, Spot::X, 0.1}, {Move, Spot::Middle, 0.1}, {Up, Spot::Middle, 0.1}}, 0, false},
    {"TheXPressedAndReleasedClosesTheAdOnly", 1, {{Down, Spot::X, 0.1}, {Up, Spot::X, 0.1}}, 0, false},
    {"TheXPressedThenSlidOffLeavesTheAdUp", 1,
     {{Down, Spot::X, 0.1}, {Move, Spot::Middle, 0.1}, {Up, Spot::Middle, 0.1}}, 0, true},
    {"APressOnTheCardReleasedOnTheXLeavesTheAdUp", 1,
     {{Down, Spot::Middle, 0.1}, {Move, Spot::X, 0.1}, {Up, Spot::X, 0.1}}, 0, true},
    {"TheAdsButtonOpensItsGameOnce", 1, {{Down, Spot::AdButton, 0.1}, {Up, Spot::AdButton, 0.1}}, 1, false},
    {"TheAdsButtonPressedThenSlidOffOpensNothing", 1,
     {{Down, Spot::AdButton, 0.1}, {Move, Spot::Middle, 0.1}, {Up, Spot::Middle, 0.1}}, 0, true},
    // The banner's press ends where it began, under the ad: nothing of it is
    // left to meet the end of a later touch on the ad.
    {"ABannerPressOvertakenByTheAdLeavesNothingBehind", -1,
     {{Down, Spot::X, 0.1}, {Step::AdComesUp, Spot::X, 0.1}, {Move, Spot::Middle, 0.1}, {Up, Spot::Middle, 0.1},
      {Down, Spot::Middle, 6.0}, {Up, Spot::X, 0.1}},
     0, false},
};

class AdTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(AdTap, OpensOnlyOnAReleaseInsideWhatWasPressed) {
    const TapCase& c = GetParam();
    Ads a;
    a.run(1);  // the fixtures fill after 0.5 s
    ASSERT_TRUE(a.ads().bannerLoaded(BannerSlot::TopRight));
    const glm::ivec2 screen = a.engine->window().size();
    const ads::FullScreenLayout l = ads::fullScreenLayout(screen, ads::adDp(screen));
    ASSERT_TRUE(ads::bannerRect(BannerSlot::TopRight, screen).contains(l.close.center()));
    if (c.adUpFor >= 0) {
        a.ads().interstitial();
        ASSERT_TRUE(a.ads().fullScreenShowing());
        a.run(c.adUpFor);
    }
    for (const Touch& t : c.touches) {
        const vec2 at = t.at == Spot::X ? l.close.center() : t.at == Spot::AdButton ? l.action.center()
                                                                                    : vec2(screen) * 0.5f;
        if (t.step == Step::AdComesUp) a.ads().interstitial();
        else a.engine->queuePointer({1, at, t.step == Down ? PointerEvent::Down : t.step == Move ? PointerEvent::Move
                                                                                                : PointerEvent::Up});
        a.run(t.thenRun);
    }
    EXPECT_EQ(int(a.engine->openedAddresses.size()), c.opened);
    for (const std::string& opened : a.engine->openedAddresses) EXPECT_EQ(opened, kStore);
    EXPECT_EQ(a.ads().fullScreenShowing(), c.adStillUp);
    // The fixture's full-screen button under everything hides the top-left
    // banner when pressed: no tap on an ad reached it.
    EXPECT_TRUE(a.ads().bannerVisible(BannerSlot::TopLeft));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdTap, ::testing::ValuesIn(kTaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullScreenAdCountdown, CountsTheSecondsUntilItGoesOnceTheXIsUp) {
    struct Reading {
        FullScreenTiming timing;
        double at;
        const char* reads;
    };
    const FullScreenTiming still{0, 0, 6}, video{8, 5, 10};
    const Reading readings[] = {
        {still, 0.0, "Closes in 6"}, {still, 0.4, "Closes in 6"}, {still, 1.0, "Closes in 5"}, {still, 2.7, "Closes in 4"},
        {still, 5.5, "Closes in 1"}, {still, 6.0, ""},
        {video, 4.9, ""},  // the X itself still counts down to when it may be skipped
        {video, 5.0, "Closes in 5"}, {video, 9.2, "Closes in 1"},
    };
    AdCreative creative;
    creative.format = AdFormat::Interstitial;
    for (const Reading& r : readings) {
        ads::FullScreenAd ad;
        ad.show(creative, 100.0, r.timing);
        ad.tick(100.0 + r.at);
        EXPECT_EQ(ad.countdown(), r.reads) << r.at << " s into an ad of " << r.timing.autoClose << " s";
        EXPECT_EQ(ad.showing(), r.at < r.timing.autoClose);
    }
}

}  // namespace
}  // namespace ch
