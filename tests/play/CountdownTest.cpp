// The level's countdown: its display text, its ticks in game time and the
// time-out at exactly -2, on the miniature mode scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelsetup/ModeScene.h"
#include "core/Time.h"
#include "core/ui/UIText.h"
#include "game/play/GameTime.h"

namespace ch::test {
namespace {

// The count goes below zero on its way to the time-out; the clock never does.
TEST(Countdown, TheTextIsMinutesAndSecondsOfAtLeastTwoDigitsEachAndNeverBelowNothing) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{125, "02:05"}, {60, "01:00"}, {0, "00:00"},    {-1, "00:00"},
                          {-2, "00:00"},  {-61, "00:00"}, {6000, "100:00"}, {5, "00:05"},
                          {59, "00:59"},  {-2147483647 - 1, "00:00"}};
    for (const Case& c : cases) {
        GameTime g;
        g.Seconds = c.seconds;
        EXPECT_EQ(g.formateTime(), c.text) << c.seconds;
    }
}

struct Timer {
    ModeScene s{1};
    GameTime* timer = nullptr;
    Timer() {
        s.enter(0, 0);
        s.frames(1);
        timer = &s.component<GameTime>("Canvas/HUD/Timer", "GameTime");
        for (int k = 1; k <= 3; ++k) s.controller(k).setEnabled(true);
    }
    void activate(int seconds) {
        timer->Seconds = seconds;
        s.at("Canvas/HUD/Timer").setActive(true);
    }
    std::string text() { return s.at("Canvas/HUD/Timer/Text").get<UIText>()->text; }
    bool timedOut() {
        return s.on("Canvas/GameOver") && !s.controller(1).enabled() && !s.controller(2).enabled() &&
               !s.controller(3).enabled();
    }
};

// Each start value, frame by frame for 7 s: the text of every tick, the frame
// of the time-out, that the count stops there and its steps repeat on every
// frame after, and that the adverts move once.
TEST(Countdown, TimesOutInTheFrameOfTheTickThatBringsTheCountToMinusTwo) {
    struct Case {
        int start;
        std::vector<std::string> texts;  // the first ticks
        int timeoutTick;                 // 1-based tick of the time-out; 0: the first frame; -1: never
    };
    const Case cases[] = {
        {3, {"00:03", "00:02", "00:01", "00:00", "00:00"}, 5},
        {0, {"00:00", "00:00"}, 2},
        {-1, {"00:00"}, 1},
        {-2, {}, 0},
        {-3, {"00:00", "00:00", "00:00"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        Timer t;
        AdService::current().hideBanner(BannerSlot::TopRight);
        AdService::current().hideBanner(BannerSlot::TopLeft);
        AdService::current().showBanner(BannerSlot::Smart);
        const int breaks = t.s.gameplayBreaks();
        t.activate(c.start);
        std::vector<std::string> texts;
        std::vector<int> tickFrames;
        int timeoutFrame = -1;
        for (int f = 1; f <= 7 * 60; ++f) {
            const int before = t.timer->Seconds;
            const bool wasMinusTwo = before == -2;
            if (timeoutFrame > 0) {
                // Undone from outside: the next frame does it again.
                t.s.at("Canvas/GameOver").setActive(false);
                t.s.controller(2).setEnabled(true);
            }
            t.s.frames(1);
            if (t.timer->Seconds != before) {
                texts.push_back(t.text());
                tickFrames.push_back(f);
                EXPECT_EQ(t.timer->Seconds, before - 1);
            } else if (tickFrames.empty()) {
                EXPECT_EQ(t.text(), "as laid out") << "frame " << f;
            }
            if (timeoutFrame < 0 && t.timedOut()) timeoutFrame = f;
            if (timeoutFrame > 0 && f > timeoutFrame) {
                EXPECT_TRUE(wasMinusTwo && t.timer->Seconds == -2) << "the count stops, frame " << f;
                EXPECT_TRUE(t.timedOut()) << "frame " << f;
            }
        }
        if (c.timeoutTick >= 0) {
            EXPECT_EQ(texts, c.texts);
        } else {
            ASSERT_GE(texts.size(), c.texts.size());
            EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(c.texts.size())), c.texts);
        }
        for (size_t i = 1; i < tickFrames.size(); ++i) {
            EXPECT_GE(tickFrames[i] - tickFrames[i - 1], 60) << "ticks a second of game time apart";
            EXPECT_LE(tickFrames[i] - tickFrames[i - 1], 61);
        }
        const int expected = c.timeoutTick == 0 ? 1 : c.timeoutTick < 0 ? -1 : tickFrames[c.timeoutTick - 1];
        EXPECT_EQ(timeoutFrame, expected);
        EXPECT_EQ(t.s.gameplayBreaks() - breaks, c.timeoutTick < 0 ? 0 : 1) << "the adverts move once";
        EXPECT_EQ(t.s.banner(BannerSlot::TopRight), c.timeoutTick >= 0);
        EXPECT_EQ(t.s.banner(BannerSlot::TopLeft), c.timeoutTick >= 0);
        EXPECT_EQ(t.s.banner(BannerSlot::Smart), c.timeoutTick < 0);
    }
}

TEST(Countdown, APauseFreezesTheCountAndALongFrameGivesOneTick) {
    Timer t;
    t.activate(10);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the timer's start sets the time scale";
    t.s.frames(30);
    Time::setTimeScale(0);
    const float at = t.timer->at;
    t.s.seconds(20);
    EXPECT_EQ(t.timer->Seconds, 10);
    EXPECT_FLOAT_EQ(t.timer->at, at);
    Time::setTimeScale(1);
    t.s.frames(29);
    EXPECT_EQ(t.timer->Seconds, 10) << "a full second of game time must gather";
    t.s.frames(2);
    EXPECT_EQ(t.timer->Seconds, 9);

    // 2.5 s gathered by one frame: one tick, and nothing carried over.
    t.timer->at = 2.45f;
    t.s.frames(1);
    EXPECT_EQ(t.timer->Seconds, 8);
    EXPECT_FLOAT_EQ(t.timer->at, 0.0f);
    t.s.frames(58);
    EXPECT_EQ(t.timer->Seconds, 8);
}

// Switched off (the finish does this), the count stops and no time-out comes;
// on again, it goes on from where it stood.
TEST(Countdown, SwitchedOffItStopsAndOnAgainItResumes) {
    Timer t;
    t.activate(0);
    t.s.seconds(1.05);
    ASSERT_EQ(t.timer->Seconds, -1);
    t.s.at("Canvas/HUD/Timer").setActive(false);
    t.s.seconds(5);
    EXPECT_EQ(t.timer->Seconds, -1);
    EXPECT_FALSE(t.timedOut());
    const int breaks = t.s.gameplayBreaks();
    t.s.at("Canvas/HUD/Timer").setActive(true);
    t.s.seconds(1.05);
    EXPECT_EQ(t.timer->Seconds, -2);
    EXPECT_TRUE(t.timedOut());
    EXPECT_EQ(t.s.gameplayBreaks() - breaks, 1);
}

}  // namespace
}  // namespace ch::test
