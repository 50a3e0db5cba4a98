// A mode scene with a level being driven: loading the scene, and one frame of
// it with the truck on the autopilot, the game's logic alone and with
// physics; and the test track driven the same way. Targets: a load within
// 100 ms, a logic frame within 20 us, and a headless drive with physics at
// 1500 simulated seconds a second or more (sim_s_per_s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "HeadlessGame.h"
#include "platform/Object.h"
#include "platform/ScenarioHooks.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Level {
    HeadlessGame game;
    ch::Engine* engine;

    // Level 3 of mode 1 brought back as a restart does it, handed over to
    // the player and on the autopilot for a few seconds.
    explicit Level(bool physics) : game("Environment", physics), engine(game.engine.get()) {
        game.prefs.setInt("Restart", 0);
        game.prefs.setInt("Level", 3);
        game.prefs.setInt("1CH", 1);
        engine->start();
        frames(2);
        ch::Object* card = engine->scene().find("Levels/Level3/Instructions");
        if (!card) throw std::runtime_error("no instruction card for level 3");
        engine->callHandler(*card, "Skip");
        frames(200);
        std::string error;
        if (physics && !ch::vehicleAutopilot(true, error)) throw std::runtime_error(error);
        frames(300);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kFrame);
    }
};

void BM_ModeSceneLoad(benchmark::State& state) {
    Level level(true);
    for (auto _ : state) {
        level.engine->loadNow("Environment");
        level.engine->frame(kFrame);  // the level world comes on, its placement runs
    }
}
BENCHMARK(BM_ModeSceneLoad)->Unit(benchmark::kMillisecond);

void BM_LevelFrameLogic(benchmark::State& state) {
    Level level(false);
    for (auto _ : state) level.engine->frame(kFrame);
}
BENCHMARK(BM_LevelFrameLogic)->Unit(benchmark::kMicrosecond);

// The other scenes parse ahead on the pool after the first frame; on a pinned
// core that would be timed with the frames. This gives it the time to finish.
void letParsingFinish() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

// Simulated seconds per second of the frames timed.
void countSimulated(benchmark::State& state) {
    state.counters["sim_s_per_s"] = benchmark::Counter(double(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}

void BM_LevelFrameWithPhysics(benchmark::State& state) {
    auto level = std::make_unique<Level>(true);
    letParsingFinish();
    long frames = 0;
    for (auto _ : state) {
        level->engine->frame(kFrame);
        // A long run would reach the finish: start the level again there.
        if (++frames % 6000 == 0) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<Level>(true);
            letParsingFinish();
            state.ResumeTiming();
        }
    }
    countSimulated(state);
}
BENCHMARK(BM_LevelFrameWithPhysics)->Unit(benchmark::kMicrosecond);

// The proving ground's circuit on the autopilot, lap after lap.
void BM_TestTrackFrameWithPhysics(benchmark::State& state) {
    HeadlessGame game("TestTrack");
    ch::Engine& engine = *game.engine;
    engine.start();
    engine.frame(kFrame);
    std::string error;
    if (!ch::vehicleAutopilot(true, error)) throw std::runtime_error(error);
    for (int i = 0; i < 600; ++i) engine.frame(kFrame);
    letParsingFinish();
    for (auto _ : state) engine.frame(kFrame);
    countSimulated(state);
}
BENCHMARK(BM_TestTrackFrameWithPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
