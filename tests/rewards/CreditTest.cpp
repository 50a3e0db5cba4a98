// The timed bonus: countdown text and availability around the cooldown's
// boundaries, a clock set back, an unreadable claim time, a restart during
// the cooldown, and the interstitial on collection.
#include <gtest/gtest.h>
#include <locale.h>

#include "engine/EngineHarness.h"
#include "core/App.h"
#include "core/DateTimeText.h"
#include "core/InterstitialProvider.h"
#include "kit/TestBackends.h"
#include "core/ui/UIText.h"
#include "prefs/PrefTestDir.h"
#include "game/rewards/Credit.h"

namespace ch {
namespace {

std::string menusContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/menus"; }

struct Bonus : test::EngineHarness {
    explicit Bonus(const std::string& scene = "Bonus") : EngineHarness(menusContent(), scene) { engine->start(); }
    Credit& credit() { return *find("Canvas/Panel")->get<Credit>(); }
    bool spinOn() { return find("Canvas/Panel/Collect")->activeSelf(); }
    bool timerOn() { return find("Canvas/Panel/Timer")->activeSelf(); }
    std::string text() { return find("Canvas/Panel/Timer/Text")->get<UIText>()->text; }
    // A claim `elapsed` seconds ago by the game's clock.
    void claimedAgo(long elapsed) { prefs.setString("H", formatLocalDateTime(App::now() - elapsed)); }
};

struct Case {
    long elapsed;
    const char* text;
    bool available;
};

TEST(Credit, CountdownAndAvailabilityAgreeAtEveryBoundary) {
    const Case cases[] = {
        {0, "2:0", false},      {1, "1:59", false},    {55, "1:5", false},    {60, "1:0", false},
        {111, "0:9", false},    {119, "0:1", false},   {120, "Free", true},   {121, "Free", true},
        {179, "Free", true},    {3605, "Free", true},  {7250, "Free", true},
        // The clock set back before the claim: offered at once, never locked.
        {-1, "Free", true},     {-86400, "Free", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("elapsed " + std::to_string(c.elapsed));
        Bonus b;
        const std::time_t before = App::now();
        b.claimedAgo(c.elapsed);
        b.frames(1);
        ASSERT_EQ(App::now(), before);
        EXPECT_EQ(b.text(), c.text);
        EXPECT_EQ(b.spinOn(), c.available);
        EXPECT_TRUE(b.timerOn());
        if (c.available)
            EXPECT_EQ(b.prefs.getInt("CLICK2"), 1);
        else
            EXPECT_FALSE(b.prefs.hasKey("CLICK2"));
    }
}

TEST(Credit, TextHasNoLeadingZeros) {
    EXPECT_EQ(Credit::countdownText(9), "0:9");
    EXPECT_EQ(Credit::countdownText(65), "1:5");
    EXPECT_EQ(Credit::countdownText(120), "2:0");
    EXPECT_EQ(Credit::remainingSeconds(0), 120);
    EXPECT_EQ(Credit::remainingSeconds(119), 1);
    EXPECT_EQ(Credit::remainingSeconds(120), 0);
}

TEST(Credit, NeverCollectedLeavesThePanelAsAuthored) {
    Bonus b;
    b.frames(30);
    EXPECT_EQ(b.text(), "as authored");
    EXPECT_TRUE(b.spinOn());
    EXPECT_FALSE(b.prefs.hasKey("H"));
    EXPECT_FALSE(b.prefs.hasKey("CLICK2"));
}

TEST(Credit, CollectingPaysFiftyAndStartsTheCountdown) {
    Bonus b;
    b.prefs.setInt("P", 7);
    b.frames(1);
    b.engine->callHandler(b.credit(), "TwoStarButton");
    EXPECT_EQ(b.prefs.getInt("P"), 57);
    EXPECT_EQ(b.prefs.getInt("CLICK2"), 0);
    EXPECT_EQ(parseLocalDateTime(b.prefs.getString("H")), App::now());
    EXPECT_FALSE(b.spinOn());
    EXPECT_TRUE(b.timerOn());
    b.frames(1);
    EXPECT_EQ(b.text(), "2:0");
}

TEST(Credit, AnUnreadableClaimTimeChangesNothing) {
    for (const char* bad : {"", "yesterday", "99/99/99 99:99:99", "2024-01-01T10:00:00"}) {
        SCOPED_TRACE(bad);
        Bonus b;
        b.claimedAgo(30);
        b.frames(1);
        ASSERT_EQ(b.text(), "1:30");
        b.prefs.setString("H", bad);
        b.engine->shiftClock(500);
        b.frames(3);
        EXPECT_EQ(b.text(), "1:30");
        EXPECT_FALSE(b.spinOn());
        EXPECT_FALSE(b.prefs.hasKey("CLICK2"));
    }
}

// Locales whose own date-time text does not read back to the second: an old
// claim time written there is unreadable, and must not offer the bonus forever.
TEST(Credit, AnUnreadableOldClaimTimeAllowsOneClaimWhoseTimeThenReadsBack) {
    const char* locales[] = {"gd_GB.UTF-8", "hy_AM.UTF-8", "sm_WS.UTF-8", "lzh_TW.UTF-8", "my_MM.UTF-8",
                             "mnw_MM.UTF-8", "shn_MM.UTF-8", "nb_NO.UTF-8", "nn_NO.UTF-8", "ff_SN.UTF-8", "C"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
        ASSERT_TRUE(loc) << name << " is not installed (locales-all)";
        locale_t old = uselocale(loc);
        {
            Bonus b;
            b.prefs.setString("H", "31/31/31 99:99:99");
            b.frames(1);
            EXPECT_TRUE(b.spinOn()) << "the one claim an unreadable time allows";
            b.credit().TwoStarButton();
            b.frames(1);
            EXPECT_EQ(b.prefs.getInt("P"), 50);
            EXPECT_EQ(parseLocalDateTime(b.prefs.getString("H")), App::now()) << b.prefs.getString("H");
            EXPECT_EQ(b.text(), "2:0");
            // A fresh copy of the scene, as every visit of the main menu makes.
            b.engine->loadNow("Bonus");
            b.engine->shiftClock(30);
            b.frames(1);
            EXPECT_FALSE(b.spinOn()) << "offered again";
            EXPECT_EQ(b.text(), "1:30");
        }
        uselocale(old);
        freelocale(loc);
    }
}

TEST(Credit, ARestartDuringTheCooldownCountsFromTheStoredTime) {
    test::PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    // Both runs on the simulated clock from one start, so the figures are exact.
    EngineConfig c;
    c.contentDir = menusContent();
    c.bootScene = "Bonus";
    c.headless = c.simulatedClock = true;
    c.clockStart = std::time(nullptr);
    {
        auto store = test::openSaveFile(path);
        Engine e(c, *store, std::make_unique<HeadlessWindow>(), std::make_unique<HeadlessRenderer>());
        e.start();
        e.frame(1.0 / 60);
        e.callHandler(*e.scene().find("Canvas/Panel")->get<Credit>(), "TwoStarButton");
        e.frame(1.0 / 60);
    }
    auto store = test::openSaveFile(path);
    Engine e(c, *store, std::make_unique<HeadlessWindow>(), std::make_unique<HeadlessRenderer>());
    e.start();
    e.shiftClock(50);  // the game was closed for 50 s
    e.frame(1.0 / 60);
    EXPECT_EQ(e.scene().find("Canvas/Panel/Timer/Text")->get<UIText>()->text, "1:10");
    EXPECT_FALSE(e.scene().find("Canvas/Panel/Collect")->activeSelf());
    EXPECT_EQ(store->getInt("P"), 50);
    e.shiftClock(75);
    e.frame(1.0 / 60);
    EXPECT_EQ(e.scene().find("Canvas/Panel/Timer/Text")->get<UIText>()->text, "Free");
}

TEST(Credit, CollectingShowsAReadyInterstitialAndAsksForTheNext) {
    Bonus b;
    InterstitialProvider& ads = *b.find("Canvas/Panel")->get<InterstitialProvider>();
    EXPECT_EQ(ads.requestCount(), 1);  // asked when the panel first came on
    EXPECT_FALSE(ads.isReady());
    b.frames(40);
    ASSERT_TRUE(ads.isReady());
    b.engine->callHandler(b.credit(), "TwoStarButton");
    EXPECT_EQ(ads.shownCount(), 1);
    EXPECT_TRUE(ads.showing());
    EXPECT_EQ(ads.requestCount(), 2);
    EXPECT_EQ(b.prefs.getInt("P"), 50);
    // Nothing ready yet: the reward is paid the same, without an ad.
    b.engine->callHandler(b.credit(), "TwoStarButton");
    EXPECT_EQ(ads.shownCount(), 1);
    EXPECT_EQ(ads.requestCount(), 2);
    EXPECT_EQ(b.prefs.getInt("P"), 100);
}

TEST(Credit, CollectingNearTheLargestBalanceStopsThere) {
    Bonus b;
    b.prefs.setInt("P", 2147483640);
    b.frames(1);
    b.engine->callHandler(b.credit(), "TwoStarButton");
    EXPECT_EQ(b.prefs.getInt("P"), 2147483647);
    b.engine->callHandler(b.credit(), "TwoStarButton");
    EXPECT_EQ(b.prefs.getInt("P"), 2147483647);
}

TEST(Credit, ACardSwitchedOnLaterStillAsksForItsFirstInterstitial) {
    test::EngineHarness b(menusContent(), "BonusLater");
    b.engine->start();
    b.frames(1);
    b.find("Shop")->setActive(true);
    InterstitialProvider& ads = *b.find("Shop/Panel")->get<InterstitialProvider>();
    EXPECT_EQ(ads.requestCount(), 1);
    b.frames(40);
    ASSERT_TRUE(ads.isReady());
    b.engine->callHandler(*b.find("Shop/Panel")->get<Credit>(), "TwoStarButton");
    EXPECT_EQ(ads.shownCount(), 1);
    EXPECT_EQ(b.prefs.getInt("P"), 50);
}

TEST(Credit, WithoutAProviderTheRewardIsPaidAllTheSame) {
    test::EngineHarness b(menusContent(), "BonusNoAds");
    b.engine->start();
    b.frames(1);
    Credit& credit = *b.find("Panel")->get<Credit>();
    b.engine->callHandler(credit, "TwoStarButton");
    EXPECT_EQ(b.prefs.getInt("P"), 50);
    EXPECT_FALSE(b.find("Panel/Collect")->activeSelf());
    EXPECT_FALSE(InterstitialProvider::of(*b.find("Panel")).isReady());
}

}  // namespace
}  // namespace ch
