// The in-level buttons of both modes: pause and resume, and the four ways
// out with their flag, scene, time scale and banners.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio/AudioPlays.h"
#include "levelsetup/ModeScene.h"
#include "core/Audio.h"
#include "core/Time.h"

namespace ch::test {
namespace {

const int kModes[] = {1, 2};

// A level of the mode being driven, the hand-over done.
struct InLevel {
    ModeScene s;
    InLevel(int mode, int level) : s(mode) {
        s.enter(0, level);
        s.frames(1);
        s.call(s.component("Canvas/Instructions", "InStructionPannel"), "t1");
        s.frames(1);
    }
    Component& buttons() { return s.component("Setup", s.mode == 1 ? "ButtonCode1" : "ButtonsCode2"); }
    int controllersOn() {
        int n = 0;
        for (int k = 1; k <= 3; ++k) n += s.controller(k).enabled();
        return n;
    }
};

TEST(LevelButtons, PauseStopsEverythingAndResumeGivesTheWheelBack) {
    for (int mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        InLevel l(mode, 4);
        AdService::current().hideBanner(BannerSlot::TopRight);
        AdService::current().hideBanner(BannerSlot::TopLeft);
        AdService::current().showBanner(BannerSlot::Smart);
        const int breaks = l.s.gameplayBreaks();
        {
            AudioPlays plays;
            l.s.call(l.buttons(), "pause");
            EXPECT_EQ(plays.oneShot("click"), mode == 1 ? 0 : 1);
        }
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(l.controllersOn(), 0);
        EXPECT_FALSE(l.s.on("Cameras"));
        EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.0f);
        EXPECT_TRUE(l.s.on("Canvas/PausePanel"));
        EXPECT_TRUE(l.s.banner(BannerSlot::TopRight));
        EXPECT_TRUE(l.s.banner(BannerSlot::TopLeft));
        EXPECT_FALSE(l.s.banner(BannerSlot::Smart));
        EXPECT_EQ(l.s.gameplayBreaks() - breaks, 1);
        l.s.seconds(3);
        EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1.0f) << "the level world activator's frame step";

        AudioPlays plays;
        l.s.call(l.buttons(), "Resume");
        EXPECT_EQ(plays.oneShot("click"), 1);
        EXPECT_EQ(l.controllersOn(), 3);
        EXPECT_TRUE(l.s.on("Cameras"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(l.s.on("Canvas/PausePanel"));
        EXPECT_TRUE(l.s.banner(BannerSlot::Smart));
        EXPECT_FALSE(l.s.banner(BannerSlot::TopRight));
        EXPECT_FALSE(l.s.banner(BannerSlot::TopLeft));
        EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1.0f);
    }
}

// The order of pause: an empty reference ends it at its step. Mode 2's click
// comes right after the controllers.
TEST(LevelButtons, PauseTakesItsStepsInOrder) {
    struct Case {
        int mode;
        const char* unwired;
        int clicks, controllersOn;
        bool camerasOff, silent, panel, banners;
    };
    const Case cases[] = {
        {1, "OilTanker2", 0, 2, false, false, false, false}, {2, "OilTanker3", 0, 1, false, false, false, false},
        {2, "Cameras", 1, 0, false, false, false, false},    {1, "PausePannel", 0, 0, true, true, false, false},
        {2, "PausePannel", 1, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " without " + c.unwired);
        InLevel l(c.mode, 2);
        AdService::current().hideBanner(BannerSlot::TopRight);
        unwire(l.buttons(), c.unwired);
        AudioPlays plays;
        l.s.call(l.buttons(), "pause");
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the first step";
        EXPECT_EQ(l.controllersOn(), c.controllersOn);
        EXPECT_EQ(plays.oneShot("click"), c.clicks);
        EXPECT_EQ(!l.s.on("Cameras"), c.camerasOff);
        EXPECT_EQ(Audio::listenerVolume() == 0.0f, c.silent);
        EXPECT_EQ(l.s.on("Canvas/PausePanel"), c.panel);
        EXPECT_EQ(l.s.banner(BannerSlot::TopRight), c.banners);
        Time::setTimeScale(1);
    }
}

// Every way out, paused first: the click, the time scale back to 1, the
// mode's restart flag, the scene, and the banners, each set against its
// expected state beforehand.
TEST(LevelButtons, EveryWayOutSetsItsFlagLoadsItsSceneAndMovesTheBanners) {
    struct Case {
        const char* handler;
        std::optional<int> flag;  // nullopt: left as it was (5)
        const char* scene;        // nullptr: the mode's own scene
        bool topRight, topLeft;
    };
    const Case cases[] = {
        {"MainButton", 0, "MainMenu", true, true},
        {"Garage", std::nullopt, "Garage", false, true},
        {"RestartButton", 0, nullptr, false, false},
        {"NextButton", 1, nullptr, false, false},
    };
    for (int mode : kModes)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " " + c.handler);
            InLevel l(mode, 3);
            l.s.call(l.buttons(), "pause");
            l.s.prefs.setInt(l.s.restartKey(), 5);
            l.s.prefs.setInt(l.s.otherRestartKey(), 5);
            if (c.topRight) AdService::current().hideBanner(BannerSlot::TopRight);
            else AdService::current().showBanner(BannerSlot::TopRight);
            if (c.topLeft) AdService::current().hideBanner(BannerSlot::TopLeft);
            else AdService::current().showBanner(BannerSlot::TopLeft);
            AudioPlays plays;
            l.s.call(l.buttons(), c.handler);
            EXPECT_EQ(plays.oneShot("click"), 1);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
            EXPECT_EQ(l.s.prefs.getInt(l.s.restartKey()), c.flag.value_or(5));
            EXPECT_EQ(l.s.prefs.getInt(l.s.otherRestartKey()), 5);
            EXPECT_EQ(l.s.banner(BannerSlot::TopRight), c.topRight);
            EXPECT_EQ(l.s.banner(BannerSlot::TopLeft), c.topLeft);
            l.s.frames(1);
            EXPECT_EQ(l.s.sceneName(), c.scene ? c.scene : (mode == 1 ? "Environment" : "Environment2"));
            EXPECT_EQ(l.s.engine->loadCounts[l.s.sceneName()], c.scene ? 1 : 2) << "a fresh copy";
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        }
}

// What the reload brings: restart replays the stored level from its start
// with its instructions; next opens the level choice with the key at 0.
TEST(LevelButtons, RestartReplaysTheLevelAndNextOpensTheChoice) {
    {
        InLevel l(2, 6);
        l.s.at(l.s.truck(1)).setPosition(vec3(1, 2, 3));
        l.s.call(l.buttons(), "RestartButton");
        l.s.frames(1);
        ASSERT_EQ(l.s.sceneName(), "Environment2");
        EXPECT_FALSE(l.s.on("Canvas/LevelPanel"));
        EXPECT_TRUE(l.s.on(l.s.world(6)));
        EXPECT_TRUE(l.s.on("Canvas/Instructions"));
        EXPECT_FALSE(l.s.on("Canvas/HUD/Timer"));
        EXPECT_NEAR(glm::distance(l.s.at(l.s.truck(1)).position(), vec3(4111.7f, 1432, 1693.4f)), 0.0f, 1e-3f);
        EXPECT_EQ(l.s.prefs.getInt("Level2"), 6);
    }
    InLevel l(1, 3);
    l.s.call(l.buttons(), "NextButton");
    l.s.frames(1);
    ASSERT_EQ(l.s.sceneName(), "Environment");
    EXPECT_TRUE(l.s.on("Canvas/LevelPanel"));
    EXPECT_EQ(l.s.prefs.getInt("Level"), 0);
    l.s.frames(10);
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(l.s.on(l.s.world(n))) << n;
}

}  // namespace
}  // namespace ch::test
