// The frame the desktop and the browser share: frames that keep running long
// step the tier down, but only frames drawn in front of the player count;
// away (behind another window, where a slow picture is still drawn) nothing
// is judged, and a run that holds its tier never steps.
#include <gtest/gtest.h>

#include "app/GameLoop.h"
#include "TierRenderer.h"
#include "engine/EngineHarness.h"

namespace ch::test {
namespace {

TEST(GameLoop, LongFramesStepTheTierDownOnlyWhileThePlayerSeesThem) {
    struct Case {
        const char* what;
        bool away, governed;
        double frameSeconds;
        bool steps;
    };
    const Case cases[] = {
        {"in front, frames of 40 ms", false, true, 0.040, true},
        {"in front, frames of 16 ms", false, true, 0.016, false},
        {"behind another window, frames of 40 ms", true, true, 0.040, false},
        {"the player's own tier, frames of 40 ms", false, false, 0.040, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefStore prefs;
        EngineConfig config;
        // A scene whose picture changes every frame (exhaust, weather), so
        // every frame is drawn.
        config.contentDir = gameContent();
        config.bootScene = "TestTrack";
        config.headless = true;
        config.simulatedClock = true;
        auto window = std::make_unique<HeadlessWindow>();
        HeadlessWindow& win = *window;
        auto renderer = std::make_unique<TierRenderer>();
        TierRenderer& drawn = *renderer;
        Engine engine(config, prefs, std::move(window), std::move(renderer));
        engine.start();
        Backends backends;
        RunStats stats;
        GameLoop loop(engine, backends, stats, true, 1.0 / 60.0, c.governed);
        win.setFocused(!c.away);
        // Half a minute of such frames: behind another window a slow picture
        // still comes, enough of them to fill the governor's window.
        for (int i = 0; i < int(30.0 / c.frameSeconds); ++i) loop.frame(c.frameSeconds, 1.0 / 60.0);
        EXPECT_EQ(drawn.steps > 0, c.steps) << drawn.steps << " steps";
    }
}

}  // namespace
}  // namespace ch::test
