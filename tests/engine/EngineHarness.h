#pragma once
// A headless engine on a memory store, for tests that drive frames by hand.
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/PrefStore.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"

namespace ch::test {

inline std::string fixtureContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/content"; }
inline std::string gameContent() { return CRUDEHAUL_SOURCE_CONTENT; }

struct EngineHarness {
    // `drawing`: a renderer that counts what it would draw, so the engine lays
    // out pictures and everything that exists only to be seen is computed.
    // `parseAhead`: whether the other scenes are parsed on a worker as in the
    // game (a test driving one level can do without: it saves a mode scene's
    // parse each run).
    explicit EngineHarness(std::string content = fixtureContent(), std::string boot = "Empty", bool drawing = false,
                           bool parseAhead = true) {
        EngineConfig c;
        c.parseAhead = parseAhead;
        c.contentDir = std::move(content);
        c.bootScene = std::move(boot);
        c.headless = true;
        c.simulatedClock = true;
        engine = std::make_unique<Engine>(c, prefs, std::make_unique<HeadlessWindow>(),
                                          std::make_unique<HeadlessRenderer>(drawing));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
    Object* find(const std::string& path) { return engine->scene().find(path); }

    PrefStore prefs;
    std::unique_ptr<Engine> engine;
};

}  // namespace ch::test
