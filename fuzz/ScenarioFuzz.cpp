// Any bytes as a scenario script, each line read and run in turn against the
// game headless: a clear refusal, a failed expectation or a clean
// run, never a crash. Each input gets a fresh game on a memory store, so a
// crash repeats from its input alone. The game is the test track alone (a
// content folder holding that one scene beside the game's prefabs, models and
// textures): three trucks on physics, the HUD and the quit prompt, ready in a
// moment. A failed line does not end the run, so a mutated line does not hide
// the ones after it; a few frames in all under a time cap keep inputs quick.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/Backends.h"
#include "core/Engine.h"
#include "core/LoadError.h"
#include "core/PrefStore.h"
#include "core/ScenarioRunner.h"
#include "core/vehicle/VehicleScenario.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFrames = 90;                // a second and a half of game time
constexpr double kFrameSeconds = 1.0;       // real time for all of them
constexpr std::time_t kClock = 1767268800;  // 2026-01-01 12:00 UTC on every run
constexpr const char* kScene = "TestTrack";

std::string g_content;

void removeContent() {
    std::error_code ec;
    fs::remove_all(g_content, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path source = CRUDEHAUL_SOURCE_CONTENT;
    const fs::path dir = fs::temp_directory_path() / ("crudehaul-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"prefabs", "models", "textures", "animations", "ads"})
        fs::copy(source / sub, dir / sub, fs::copy_options::recursive);
    fs::copy_file(source / "scenes" / (std::string(kScene) + ".yaml"), dir / "scenes" / (std::string(kScene) + ".yaml"));
    g_content = dir.string();
    std::atexit(removeContent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A script's held controls outlive its engine; the last input's would drive this one.
    ch::VehicleScenario::releaseAll();
    std::string error;
    ch::PrefStore prefs;
    ch::Backends backends;
    if (!ch::createBackends(true, {320, 240}, backends, error)) __builtin_trap();
    ch::EngineConfig config;
    config.contentDir = g_content;
    config.bootScene = kScene;
    config.headless = true;
    config.simulatedClock = true;
    config.clockStart = kClock;
    ch::Engine engine(config, prefs, std::move(backends.window), std::move(backends.renderer));
    engine.setPhysics(std::move(backends.physics));
    try {
        engine.start();
    } catch (const ch::LoadError& e) {
        std::fprintf(stderr, "scenario_fuzz: the game does not start: %s\n", e.what());
        __builtin_trap();
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ch::ScenarioRunner runner(engine, "fuzz.scenario");
            if (!runner.load(line, error)) continue;
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            runner.limitFrames(std::max(0L, kFrames - engine.frameCount), std::max(0.0, kFrameSeconds - spent));
            runner.run(1.0 / 60.0);
        }
    } catch (const ch::LoadError&) {
        // The game refuses content it cannot use and ends, as here.
    }
    return 0;
}
