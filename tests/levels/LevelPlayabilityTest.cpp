// Every level of both modes, driven by the autopilot with each of the three
// trucks, the way a player comes in: the level panel, the loading pause, the
// instruction card's skip, then the road to the finish against the clock. A
// run that finishes with less than 15% of the limit to spare means the limit
// is too tight for a player; one that never finishes means the level cannot
// be won. Each run's time against its limit is printed ("playability:" lines).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "levels/LevelDrive.h"
#include "game/play/GameTime.h"
#include "kit/TestBackends.h"
#include "core/ScenarioHooks.h"
#include "core/Time.h"

namespace ch::test {
namespace {

using drive::kFrame;
using drive::need;
using drive::press;
using drive::runUntil;

struct LevelRun {
    int mode, level, truck;
};

struct Outcome {
    bool finished = false;
    std::string why;      // what ended the run when it did not finish
    double seconds = 0;   // game time from the hand-over to the finish
    int limit = 0;        // the level's clock
};


Outcome drive(const LevelRun& r) {
    EngineHarness h(gameContent(), r.mode == 1 ? "Environment" : "Environment2", false, /*parseAhead=*/false);
    drive::openMode(h, r.mode, r.truck);

    const std::string world = "Levels/Level" + std::to_string(r.level);
    Outcome out;
    double took = 0;
    press(h, "Panels/LevelSelect", ("Level" + std::to_string(r.level)).c_str());
    Object* instructions = need(h, world + "/Instructions");
    if (!runUntil(h, 5, [&] { return instructions->activeInHierarchy(); }, took)) {
        out.why = "no instruction card after the level button";
        return out;
    }
    out.limit = need(h, world + "/Timer")->get<GameTime>()->Seconds;
    press(h, world + "/Instructions", "Skip");
    Object* timer = need(h, world + "/Timer");
    if (!runUntil(h, 5, [&] { return timer->activeInHierarchy(); }, took)) {
        out.why = "the skip never handed the truck over";
        return out;
    }
    h.frames(1);
    std::string error;
    if (!vehicleAutopilot(true, error)) {
        out.why = "autopilot: " + error;
        return out;
    }
    Object* complete = need(h, "Panels/LevelComplete");
    Object* timeUp = need(h, "Panels/TimeUp");
    Object* stuck = need(h, "Panels/Stuck");
    Object* clock = need(h, "Hud/Clock");
    // The finish clears the clock at once; the panel follows 4 s later.
    const bool ended = runUntil(
        h, out.limit + 10.0,
        [&] { return !clock->activeSelf() || timeUp->activeInHierarchy() || stuck->activeInHierarchy(); }, took);
    out.seconds = took + kFrame;
    if (!ended) {
        out.why = "neither finished nor ended";
    } else if (timeUp->activeInHierarchy()) {
        out.why = "time up";
    } else if (stuck->activeInHierarchy()) {
        out.why = "stuck in a stall zone";
    } else if (!runUntil(h, 6, [&] { return complete->activeInHierarchy(); }, took)) {
        out.why = "finished but no level-complete panel";
    } else {
        out.finished = true;
    }
    return out;
}

struct Level {
    int mode, level;
};
void PrintTo(const Level& l, std::ostream* os) { *os << "mode " << l.mode << " level " << l.level; }

// One test a level, so ctest runs them side by side.
class LevelPlayability : public ::testing::TestWithParam<Level> {};

TEST_P(LevelPlayability, EveryTruckFinishesWithTimeToSpare) {
    const Level l = GetParam();
    for (int truck = 1; truck <= 3; ++truck) {
        const LevelRun r{l.mode, l.level, truck};
        Outcome o;
        try {
            o = drive(r);
        } catch (const std::exception& e) {
            o.why = e.what();
        }
        const double spare = o.limit > 0 ? 1.0 - o.seconds / o.limit : 0.0;
        std::printf("playability: mode %d level %2d truck %d: %s %6.1f s of %4d s (%3.0f%% spare)\n", r.mode, r.level,
                    r.truck, o.finished ? "finished" : "FAILED  ", o.seconds, o.limit, spare * 100);
        std::fflush(stdout);
        EXPECT_TRUE(o.finished) << "mode " << r.mode << " level " << r.level << " truck " << r.truck << ": " << o.why;
        EXPECT_GE(spare, 0.15) << "mode " << r.mode << " level " << r.level << " truck " << r.truck
                               << ": the limit leaves a player too little time";
    }
}

std::vector<Level> everyLevel() {
    std::vector<Level> all;
    for (int mode = 1; mode <= 2; ++mode)
        for (int level = 1; level <= 10; ++level) all.push_back({mode, level});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayability, ::testing::ValuesIn(everyLevel()), [](const auto& info) {
    return "Mode" + std::to_string(info.param.mode) + "Level" + std::to_string(info.param.level);
});

}  // namespace
}  // namespace ch::test
