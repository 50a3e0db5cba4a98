// The way into a level, on the miniature mode scenes of both modes: the
// restart flag and the level panel, the locks, the world activator, the truck
// choice, the start placement and the instruction panel's hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioPlays.h"
#include "game/levelsetup/LevelSelection.h"
#include "levelsetup/ModeScene.h"
#include "core/Audio.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/anim/Animator.h"
#include "core/ui/UIImage.h"

namespace ch::test {
namespace {

const int kModes[] = {1, 2};

// The level worlds that are on, by number.
std::vector<int> worldsOn(ModeScene& s) {
    std::vector<int> on;
    for (int n = 1; n <= 10; ++n)
        if (s.on(s.world(n))) on.push_back(n);
    return on;
}

// How the restart flag picks the way in. The other mode's level key holds 5
// throughout and must be neither read nor written.
TEST(LevelPanel, TheRestartFlagOpensThePanelOrBringsTheStoredLevelBack) {
    struct Case {
        int restart, level;
        bool panel;
        int keyAfter;              // the level key once the scene runs
        std::vector<int> worlds;   // on after the first frames
    };
    const Case cases[] = {
        {1, 7, true, 0, {}},    // the panel's first step clears the key before the activator reads it
        {1, 0, true, 0, {}},
        {0, 7, false, 7, {7}},  // restart: level 7 straight back
        {0, 0, false, 0, {}},   // closed panel, no level: nothing comes on
        {2, 7, false, 7, {7}},  // only 1 opens the panel
    };
    for (int mode : kModes)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " restart " + std::to_string(c.restart) + " level " +
                         std::to_string(c.level));
            ModeScene s(mode);
            s.prefs.setInt(s.otherLevelKey(), 5);
            s.enter(c.restart, c.level);
            EXPECT_EQ(s.on("Canvas/LevelPanel"), c.panel);
            EXPECT_EQ(s.on("Cameras"), !c.panel) << "the panel's first step switches the play cameras off";
            EXPECT_EQ(s.prefs.getInt(s.levelKey()), c.keyAfter) << "before the first frame";
            s.frames(1);
            EXPECT_EQ(worldsOn(s), c.worlds) << "first frame";
            s.frames(30);
            EXPECT_EQ(worldsOn(s), c.worlds);
            EXPECT_EQ(s.prefs.getInt(s.levelKey()), c.keyAfter);
            EXPECT_EQ(s.prefs.getInt(s.otherLevelKey()), 5);
            EXPECT_EQ(s.prefs.getInt(s.restartKey()), c.restart) << "no component of the scene writes the flag";
        }
}

// Every level button: the click, the loading panel, the banners; the key
// keeps its old value through the 2 s of loading and the world comes on the
// frame after the reveal.
TEST(LevelPanel, ALevelButtonRevealsItsLevelTwoSecondsOfGameTimeLater) {
    for (int mode : kModes)
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(n));
            ModeScene s(mode);
            s.prefs.setInt(s.otherLevelKey(), 9);
            s.enter(1, 0);
            s.frames(1);
            AdService::current().showBanner(BannerSlot::TopRight);
            AdService::current().showBanner(BannerSlot::TopLeft);
            AdService::current().hideBanner(BannerSlot::Smart);
            Component& code = s.component("Canvas/LevelPanel", mode == 1 ? "LevelCode" : "LevelCode2");
            AudioPlays plays;
            s.call(code, "Level" + std::to_string(n));
            EXPECT_EQ(plays.oneShot("click"), 1);
            EXPECT_TRUE(s.on("Canvas/Loading"));
            EXPECT_FALSE(s.on("Canvas/LevelPanel/Pannel"));
            EXPECT_FALSE(s.banner(BannerSlot::TopRight));
            EXPECT_FALSE(s.banner(BannerSlot::TopLeft));
            EXPECT_TRUE(s.banner(BannerSlot::Smart));
            s.frames(119);  // 1.98 s
            EXPECT_EQ(s.prefs.getInt(s.levelKey()), 0);
            EXPECT_TRUE(s.on("Canvas/Loading"));
            EXPECT_FALSE(s.on("Cameras"));
            EXPECT_EQ(worldsOn(s), std::vector<int>{});
            s.frames(1);  // 2 s: the reveal runs after this frame's steps
            EXPECT_EQ(s.prefs.getInt(s.levelKey()), n);
            EXPECT_TRUE(s.on("Cameras"));
            EXPECT_FALSE(s.on("Canvas/Loading"));
            for (int k = 1; k <= 10; ++k) EXPECT_EQ(s.on("Reveals/L" + std::to_string(k)), k == n) << "L" << k;
            EXPECT_EQ(worldsOn(s), std::vector<int>{});
            s.frames(1);
            EXPECT_EQ(worldsOn(s), std::vector<int>{n});
            EXPECT_EQ(s.prefs.getInt(s.otherLevelKey()), 9);
        }
}

TEST(LevelPanel, TheRevealWaitsWhileTheGameIsPausedAndBackLeavesTheFlag) {
  {
    ModeScene s(1);
    s.enter(1, 0);
    s.frames(1);
    Component& code = s.component("Canvas/LevelPanel", "LevelCode");
    s.call(code, "Level3");
    s.frames(60);
    Time::setTimeScale(0);
    s.seconds(10);
    EXPECT_EQ(s.prefs.getInt("Level"), 0);
    Time::setTimeScale(1);
    s.frames(59);
    EXPECT_EQ(s.prefs.getInt("Level"), 0);
    s.frames(1);
    EXPECT_EQ(s.prefs.getInt("Level"), 3);
  }
  {
    // The button switching off the component's own object does not stop its reveal.
    ModeScene s(1);
    s.enter(1, 0);
    s.frames(1);
    auto& code = s.component<LevelSelection>("Canvas/LevelPanel", "LevelCode");
    code.Pannel = &s.at("Canvas/LevelPanel");
    s.call(code, "Level5");
    ASSERT_FALSE(s.at("Canvas/LevelPanel").activeInHierarchy());
    s.seconds(2);
    EXPECT_EQ(s.prefs.getInt("Level"), 5);
    EXPECT_TRUE(s.on("Reveals/L5"));
  }
    ModeScene b(2);
    b.enter(1, 0);
    b.frames(1);
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
    AudioPlays plays;
    b.call(b.component("Canvas/LevelPanel", "LevelCode2"), "Back");
    EXPECT_EQ(plays.oneShot("click"), 1);
    EXPECT_TRUE(b.banner(BannerSlot::TopRight)) << "the banner calls after the load request still run";
    EXPECT_TRUE(b.banner(BannerSlot::TopLeft));
    b.frames(1);
    EXPECT_EQ(b.sceneName(), "MainMenu");
    EXPECT_EQ(b.prefs.getInt("Restart2"), 1);
}

// A lock comes off only for a key of exactly 1, never goes back on, and
// never answers to the other mode's key.
TEST(LevelLocks, OnlyAKeyOfOneTakesALockOff) {
    const std::optional<int> values[] = {std::nullopt, 0, 2, -1, 1};
    for (int mode : kModes)
        for (int n = 2; n <= 10; ++n)
            for (const auto& v : values) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " lock " + std::to_string(n) + " key " +
                             (v ? std::to_string(*v) : "absent"));
                ModeScene s(mode);
                if (v) s.prefs.setInt(s.lockKey(n), *v);
                for (int k = 2; k <= 10; ++k) s.prefs.setInt(s.otherLockKey(k), 1);
                s.enter(1, 0);
                s.frames(1);
                for (int k = 2; k <= 10; ++k)
                    EXPECT_EQ(s.on("Canvas/LevelPanel/Pannel/Lock" + std::to_string(k)), !(k == n && v == 1))
                        << "Lock" << k;
            }
}

TEST(LevelLocks, AllOffFromTheFirstFrameAndAKeyWrittenDuringTheVisitLiftsItsLockNextFrame) {
    for (int mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        {
            ModeScene all(mode);
            for (int k = 2; k <= 10; ++k) all.prefs.setInt(all.lockKey(k), 1);
            all.enter(1, 0);
            all.frames(1);
            for (int k = 2; k <= 10; ++k) EXPECT_FALSE(all.on("Canvas/LevelPanel/Pannel/Lock" + std::to_string(k)));
        }

        ModeScene s(mode);
        s.enter(1, 0);
        s.frames(2);
        s.prefs.setInt(s.lockKey(6), 1);
        EXPECT_TRUE(s.on("Canvas/LevelPanel/Pannel/Lock6"));
        s.frames(1);
        EXPECT_FALSE(s.on("Canvas/LevelPanel/Pannel/Lock6"));
        EXPECT_TRUE(s.on("Canvas/LevelPanel/Pannel/Lock7"));
        s.prefs.setInt(s.lockKey(6), 0);
        s.frames(1);
        EXPECT_FALSE(s.on("Canvas/LevelPanel/Pannel/Lock6")) << "a lock never goes back on";
    }
}

// The activator by key value, with two worlds switched against it from
// outside before each frame and the listener volume left at 0.5.
TEST(LevelWorlds, TheActivatorHoldsTheChosenWorldAndTheVolumeOnlyForOneToTen) {
    struct Case {
        int key;
        std::vector<int> worlds;  // on after a frame
        float volume;
    };
    // Level 2 and level 4 are switched on and off from outside, against the key.
    const Case cases[] = {{4, {4}, 1.0f}, {0, {2}, 0.5f}, {11, {2}, 0.5f}, {-1, {2}, 0.5f}, {10, {10}, 1.0f}};
    for (int mode : kModes)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " key " + std::to_string(c.key));
            ModeScene s(mode);
            s.prefs.setInt(s.otherLevelKey(), 3);
            s.enter(0, c.key);
            for (int f = 0; f < 3; ++f) {
                s.at(s.world(4)).setActive(false);
                s.at(s.world(2)).setActive(true);
                Audio::setListenerVolume(0.5f);
                s.frames(1);
                EXPECT_EQ(worldsOn(s), c.worlds) << "frame " << f;
                EXPECT_FLOAT_EQ(Audio::listenerVolume(), c.volume);
            }
        }
}

TEST(LevelWorlds, PauseSilencesTheListenerOnlyUntilTheActivatorsNextFrame) {
    for (int mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ModeScene s(mode);
        s.enter(0, 4);
        s.frames(2);
        s.call(s.component("Setup", mode == 1 ? "ButtonCode1" : "ButtonsCode2"), "pause");
        EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.0f);
        s.frames(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
        EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1.0f);
    }
}

// The one-hot truck choice, first key equal to 1 deciding; the six objects
// are switched against the choice before each frame.
TEST(TruckChoice, TheFirstChoiceKeyOfOneDecidesTruckCameraAndFraming) {
    struct Case {
        int ch1, ch2, ch3;
        int chosen;  // 0: none, nothing changes
    };
    const Case cases[] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {1, 0, 1, 1},
                          {0, 1, 1, 2}, {2, 1, 0, 2}, {0, 0, 0, 0}, {2, -1, 5, 0}};
    for (int mode : kModes)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " 1CH " + std::to_string(c.ch1) + " 2CH " +
                         std::to_string(c.ch2) + " 3CH " + std::to_string(c.ch3));
            ModeScene s(mode);
            s.prefs.setInt("1CH", c.ch1);
            s.prefs.setInt("2CH", c.ch2);
            s.prefs.setInt("3CH", c.ch3);
            s.enter(1, 0);
            for (int f = 0; f < 2; ++f) {
                // Against the choice: every truck and rig flipped, both framings set.
                for (int k = 1; k <= 3; ++k) {
                    s.at(s.truck(k)).setActive(k != c.chosen);
                    s.at("Trucks/ChaseCameraRig" + std::to_string(k)).setActive(k != c.chosen);
                }
                ChaseCamera::Cam12 = ChaseCamera::Cam3 = true;
                s.frames(1);
                for (int k = 1; k <= 3; ++k) {
                    EXPECT_EQ(s.on(s.truck(k)), k != c.chosen ? c.chosen == 0 : true) << "truck " << k;
                    EXPECT_EQ(s.on("Trucks/ChaseCameraRig" + std::to_string(k)), k != c.chosen ? c.chosen == 0 : true)
                        << "rig " << k;
                }
                EXPECT_EQ(ChaseCamera::Cam12, c.chosen != 3);
                EXPECT_EQ(ChaseCamera::Cam3, c.chosen == 3 || c.chosen == 0);
            }
        }
}

// Every level's start, with truck 2 driven: all three trucks are placed,
// the two switched-off ones too.
TEST(StartPlacement, EveryLevelPutsEachTruckOnItsStartFacingItsHeading) {
    struct Case {
        int level;
        vec3 truck[3];
        float heading;  // degrees about the vertical; the other two angles are 0
    };
    const vec3 l9[3] = {{5557.5f, 1429.34f, -407.8f}, {5557.5f, 1429.4f, -408.64f}, {5554.5f, 1425.85f, -403.94f}};
    auto same = [](vec3 p) { return Case{0, {p, p, p}, 0}; };
    std::vector<Case> cases;
    auto add = [&](int level, Case c, float heading) {
        c.level = level;
        c.heading = heading;
        cases.push_back(c);
    };
    add(1, same({5543.3f, 1426.87f, -407.9f}), 0);
    add(2, same({5802.97f, 1426.74f, 1859.6f}), -90);
    add(3, same({5108.1f, 1446.61f, 24.1f}), 0);
    add(4, same({6024.7f, 1425.3f, 1806}), -85);
    add(5, same({5583.6f, 1438.47f, 136.6f}), -15);
    add(6, same({4111.7f, 1432, 1693.4f}), 90);
    add(7, same({4864.87f, 1438.2f, 923.2f}), -90);
    add(8, same({3355.5f, 1427.8f, 657.2f}), 90);
    add(9, Case{0, {l9[0], l9[1], l9[2]}, 0}, 0);
    add(10, Case{0, {l9[0], l9[1], l9[2]}, 0}, 0);
    for (int mode : kModes)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(c.level));
            ModeScene s(mode);
            s.prefs.setInt("2CH", 1);
            s.enter(0, 0);
            s.frames(1);  // trucks 1 and 3 are off before the level comes on
            s.prefs.setInt(s.levelKey(), c.level);
            s.frames(1);
            for (int k = 1; k <= 3; ++k) {
                Object& t = s.at(s.truck(k));
                EXPECT_EQ(t.activeSelf(), k == 2);
                EXPECT_NEAR(glm::distance(t.position(), c.truck[k - 1]), 0.0f, 1e-3f) << "truck " << k;
                const float a = glm::radians(c.heading);
                EXPECT_NEAR(glm::distance(t.forward(), vec3(std::sin(a), 0, std::cos(a))), 0.0f, 1e-4f)
                    << "truck " << k << " heading";
                EXPECT_NEAR(glm::distance(t.up(), vec3(0, 1, 0)), 0.0f, 1e-4f) << "truck " << k << " upright";
            }
        }
}

// The instruction panel comes with the level and hands over 3 s of game time
// after Skip; a pause holds the hand-over back.
TEST(Instructions, SkipHandsOverThreeSecondsOfGameTimeLater) {
    for (int mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ModeScene s(mode);
        s.enter(0, 0);
        s.frames(1);
        EXPECT_TRUE(s.banner(BannerSlot::TopRight)) << "the activator's first step";
        EXPECT_TRUE(s.banner(BannerSlot::TopLeft));
        AdService::current().hideBanner(BannerSlot::Smart);
        s.prefs.setInt(s.levelKey(), 5);
        s.frames(1);
        EXPECT_TRUE(s.on("Canvas/Instructions"));
        EXPECT_FALSE(s.banner(BannerSlot::TopRight));
        EXPECT_FALSE(s.banner(BannerSlot::TopLeft));
        EXPECT_TRUE(s.banner(BannerSlot::Smart));
        s.seconds(30);  // the panel waits for as long as it takes
        EXPECT_TRUE(s.on("Canvas/Instructions"));
        EXPECT_FALSE(s.on("Canvas/HUD/Timer"));

        Component& panel = s.component("Canvas/Instructions", "InStructionPannel");
        AudioPlays plays;
        s.call(panel, "Skip");
        EXPECT_EQ(plays.oneShot("click"), 0);
        EXPECT_TRUE(s.at("Canvas/Instructions/Anim").get<Animator>()->enabled());
        s.frames(60);
        Time::setTimeScale(0);
        s.seconds(5);
        Time::setTimeScale(1);
        s.frames(119);
        EXPECT_FALSE(s.on("Canvas/HUD/Timer")) << "2.98 s of game time after Skip";
        EXPECT_TRUE(s.on("Canvas/Instructions"));
        s.frames(1);
        EXPECT_TRUE(s.on("Canvas/HUD/Timer"));
        EXPECT_FALSE(s.on("Canvas/Instructions"));
        for (int k = 1; k <= 3; ++k) EXPECT_TRUE(s.controller(k).enabled()) << "truck " << k;
        for (const char* n : {"Gas", "HandBrake", "Left", "Right"}) {
            EXPECT_TRUE(s.on(std::string("Canvas/HUD/") + n)) << n;
            EXPECT_TRUE(s.at(std::string("Canvas/HUD/") + n).get<UIImage>()->enabled()) << n;
        }
        for (const char* n : {"Pause", "Setting", "Camera", "DR", "Clock", "Score"})
            EXPECT_TRUE(s.on(std::string("Canvas/HUD/") + n)) << n;
    }
}

// Every step of the hand-over, in order: an empty reference ends it there.
TEST(Instructions, TheHandOverTakesItsStepsInOrder) {
    auto steps = [](ModeScene& s) {
        Steps st;
        st.add("GameTime", [&] { return s.on("Canvas/HUD/Timer"); });
        for (int k = 1; k <= 3; ++k)
            st.add("OilTanker" + std::to_string(k), [&s, k] { return s.controller(k).enabled(); });
        for (std::string n : {"Gas", "HandBrake", "Left", "Right"})
            st.add(n, [&s, n] { return s.on("Canvas/HUD/" + n); });
        for (std::string n : {"Gas", "HandBrake", "Left", "Right"})
            st.add(n + " image", [&s, n] { return s.at("Canvas/HUD/" + n).get<UIImage>()->enabled(); });
        for (std::string n : {"Pause", "Setting", "Camera", "DR", "Clock", "Score"})
            st.add(n, [&s, n] { return s.on("Canvas/HUD/" + n); });
        st.add("InstructionPannel", [&] { return !s.on("Canvas/Instructions"); });
        return st;
    };
    struct Case {
        const char* unwired;  // emptied before t1 runs
        const char* firstNotDone;
    };
    const Case cases[] = {{"GameTime", "GameTime"},   {"OilTanker2", "OilTanker2"}, {"Left", "Left"},
                          {"Pause", "Pause"},         {"Score", "Score"},           {"InstructionPannel", "InstructionPannel"},
                          {nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unwired ? c.unwired : "all wired");
        ModeScene s(1);
        s.enter(0, 2);
        s.frames(1);
        Component& panel = s.component("Canvas/Instructions", "InStructionPannel");
        Steps st = steps(s);
        if (c.unwired) unwire(panel, c.unwired);
        s.call(panel, "t1");
        std::string why;
        const int done = st.donePrefix(&why);
        ASSERT_GE(done, 0) << why;
        EXPECT_EQ(done, c.unwired ? st.index(c.firstNotDone) : int(st.steps.size()));
    }
}

// Skip twice within 3 s: two hand-overs, each doing all of its steps.
TEST(Instructions, SkipTwiceHandsOverTwice) {
    ModeScene s(2);
    s.enter(0, 1);
    s.frames(1);
    Component& panel = s.component("Canvas/Instructions", "InStructionPannel");
    s.call(panel, "Skip");
    s.frames(60);
    s.call(panel, "Skip");
    s.frames(120);
    ASSERT_FALSE(s.on("Canvas/Instructions"));
    // Undo the first hand-over entirely; the second must redo every step.
    s.at("Canvas/HUD/Timer").setActive(false);
    s.at("Canvas/Instructions").setActive(true);
    for (int k = 1; k <= 3; ++k) s.controller(k).setEnabled(false);
    for (const char* n : {"Gas", "HandBrake", "Left", "Right"}) {
        s.at(std::string("Canvas/HUD/") + n).get<UIImage>()->setEnabled(false);
        s.at(std::string("Canvas/HUD/") + n).setActive(false);
    }
    for (const char* n : {"Pause", "Setting", "Camera", "DR", "Clock", "Score"})
        s.at(std::string("Canvas/HUD/") + n).setActive(false);
    s.frames(60);
    EXPECT_TRUE(s.on("Canvas/HUD/Timer"));
    EXPECT_FALSE(s.on("Canvas/Instructions"));
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(s.controller(k).enabled());
    for (const char* n : {"Gas", "HandBrake", "Left", "Right"})
        EXPECT_TRUE(s.at(std::string("Canvas/HUD/") + n).get<UIImage>()->enabled()) << n;
    for (const char* n : {"Pause", "Setting", "Camera", "DR", "Clock", "Score"})
        EXPECT_TRUE(s.on(std::string("Canvas/HUD/") + n)) << n;
}

}  // namespace
}  // namespace ch::test
