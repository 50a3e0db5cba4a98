// A level ends once: the time-out, the stall zone and the finish each end it,
// and whichever comes first is the only one. Its panel is the only one that
// shows, only a finish pays, the clock stops where it stood and never shows
// less than 00:00.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "levelsetup/ModeScene.h"
#include "core/ui/UIText.h"
#include "game/play/GameOverCollider.h"
#include "game/play/GameTime.h"

namespace ch::test {
namespace {

TEST(LevelEnd, TheFirstEndingIsTheOnlyOneAndTheClockStopsThere) {
    struct Case {
        const char* first;
        int seconds;                        // the level's time limit
        std::map<int, const char*> events;  // frame: "mud" (the truck drives into the pit), "finish"
        int frames;
    };
    // In the pit from frame 1, the truck is stuck at frame 1201; a limit of
    // N seconds times out N + 2 ticks after the hand-over.
    const Case cases[] = {
        {"stuck", 25, {{1, "mud"}, {1800, "finish"}}, 2400},  // the time-out would come at about 27 s
        {"time-out", 5, {{1, "mud"}, {1500, "finish"}}, 2400},  // about 7 s, stuck would come at 20 s
        {"finish", 25, {{1, "mud"}, {300, "finish"}}, 2400},    // at 5 s, stuck would come at 20 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " first");
        ModeScene s(1);
        s.enter(0, 1);
        s.frames(1);
        auto& timer = s.component<GameTime>("Canvas/HUD/Timer", "GameTime");
        timer.Seconds = c.seconds;
        // The stall zone's panel of its own, to tell it from the time-up panel.
        Object& stuck = s.probe("Stuck", "Untagged");
        stuck.setActive(false);
        s.component<GameOverCollider>("Levels/Level1/Stall", "GameOverCollider").GameOver = Ref<Object>(&stuck);
        Object& truck = s.probe("Truck", "Player");
        s.prefs.setInt("P", 0);
        s.call(s.component("Canvas/Instructions", "InStructionPannel"), "t1");
        const int breaks = s.gameplayBreaks();

        const auto ended = [&]() -> std::string {
            if (stuck.activeSelf()) return "stuck";
            if (s.on("Canvas/GameOver")) return "time-out";
            if (!s.on("Canvas/HUD/Clock")) return "finish";
            return "";
        };
        std::string first;
        int stoppedAt = 0;
        std::string shown;
        for (int f = 1; f <= c.frames; ++f) {
            if (auto e = c.events.find(f); e != c.events.end())
                s.enter(e->second == std::string("mud") ? "Levels/Level1/Stall" : "Levels/Level1/Finish", truck);
            s.frames(1);
            const std::string text = s.at("Canvas/HUD/Timer/Text").get<UIText>()->text;
            if (text.find('-') != std::string::npos) {
                ADD_FAILURE() << "the clock shows " << text << ", frame " << f;
                break;
            }
            if (first.empty() && !ended().empty()) {
                first = ended();
                stoppedAt = timer.Seconds;
                shown = text;
            } else if (!first.empty() && (timer.Seconds != stoppedAt || text != shown)) {
                ADD_FAILURE() << "the clock runs on after the first ending: " << shown << " then " << text
                              << ", frame " << f;
                break;
            }
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(stuck.activeSelf(), first == "stuck");
        EXPECT_EQ(s.on("Canvas/GameOver"), first == "time-out");
        EXPECT_EQ(s.on("Canvas/LevelCompletePanel"), first == "finish");
        // The finish's 100, the level's own 112 and the next level come with the finish alone.
        EXPECT_EQ(s.prefs.getInt("P"), first == "finish" ? 212 : 0);
        EXPECT_EQ(s.prefs.getInt("Lock2"), first == "finish" ? 1 : 0);
        EXPECT_EQ(s.gameplayBreaks() - breaks, first == "stuck" ? 0 : 1) << "the adverts move for one ending";
    }
}

}  // namespace
}  // namespace ch::test
