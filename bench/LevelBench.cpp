// A mode scene with a level being driven: loading the scene, and one frame of
// it with the truck on the autopilot, the game's logic alone and with
// physics; and the test track driven the same way. Targets: a load within
// 100 ms, a logic frame within 20 us, and a headless drive with physics at
// 1500 simulated seconds a second or more (sim_s_per_s). With every tree,
// fence, house and post of the map solid, a frame with physics within 50 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "HeadlessGame.h"
#include "core/Object.h"
#include "core/ScenarioHooks.h"
#include "core/Scene.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/CylinderCollider.h"
#include "core/render/MeshRenderer.h"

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

// The map's props made solid in code, as the content will have them: a trunk
// for each tree, a post for each lamp, a box for each fence, rock and building.
struct PropCollider {
    const char* model;
    bool trunk;
    float radius;  // trunk
    glm::vec3 size;  // box
    float height, centreY;
};

int makePropsSolid(ch::Object& o) {
    static const PropCollider kProps[] = {
        {"pine_low", true, 0.25f, {}, 2.4f, 1.2f},
        {"pine_tree", true, 0.25f, {}, 2.4f, 1.2f},
        {"round_tree", true, 0.28f, {}, 3.2f, 1.6f},
        {"broadleaf_low", true, 0.27f, {}, 3.0f, 1.5f},
        {"street_lamp", true, 0.11f, {}, 7.0f, 3.5f},
        {"oil_storage_tank", true, 6.0f, {}, 10.4f, 5.2f},
        {"fence", false, 0, {4.16f, 1.3f, 0.16f}, 0, 0.65f},
        {"road_barrier", false, 0, {3.0f, 1.0f, 0.12f}, 0, 0.5f},
        {"rock", false, 0, {2.8f, 1.8f, 2.4f}, 0, 0.9f},
        {"house", false, 0, {8.0f, 6.0f, 7.0f}, 0, 3.0f},
        {"warehouse", false, 0, {24.0f, 8.8f, 16.0f}, 0, 4.4f},
    };
    int made = 0;
    const auto* mesh = o.get<ch::MeshRenderer>();
    if (mesh && mesh->mesh == "model" && !o.get<ch::BoxCollider>()) {
        for (const PropCollider& p : kProps) {
            if (mesh->model != p.model) continue;
            const glm::vec3 s = mesh->size;
            if (p.trunk) {
                auto* c = o.add<ch::CylinderCollider>();
                c->radius = p.radius * std::max(s.x, s.z);
                c->height = p.height * s.y;
                c->center = glm::vec3(0, p.centreY * s.y, 0);
            } else {
                auto* c = o.add<ch::BoxCollider>();
                c->size = p.size * s;
                c->center = glm::vec3(0, p.centreY * s.y, 0);
            }
            ++made;
            break;
        }
    }
    for (const auto& child : o.children()) made += makePropsSolid(*child);
    return made;
}

void BM_LevelFrameWithSolidProps(benchmark::State& state) {
    auto level = std::make_unique<Level>(true);
    auto solid = [&] {
        int n = 0;
        for (const auto& root : level->engine->scene().roots()) n += makePropsSolid(*root);
        level->frames(60);
        return n;
    };
    const int props = solid();
    letParsingFinish();
    long frames = 0;
    for (auto _ : state) {
        level->engine->frame(kFrame);
        if (++frames % 6000 == 0) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<Level>(true);
            solid();
            letParsingFinish();
            state.ResumeTiming();
        }
    }
    countSimulated(state);
    state.counters["props"] = props;
    if (auto* w = dynamic_cast<ch::BulletPhysicsWorld*>(level->engine->physics()))
        state.counters["cells"] = double(w->propCellCount());
}
BENCHMARK(BM_LevelFrameWithSolidProps)->Unit(benchmark::kMicrosecond);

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
