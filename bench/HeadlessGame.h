#pragma once
// The game headless on the content folder, for benchmarks: a store of its
// own, the simulated clock and, when asked for, Bullet. Not started: set the
// store first if the boot scene reads it, then call engine->start().
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/PrefStore.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"

struct HeadlessGame {
    ch::PrefStore prefs;  // the engine keeps a reference: a game stays where it was made
    std::unique_ptr<ch::Engine> engine;

    explicit HeadlessGame(const std::string& bootScene, bool physics = true) {
        ch::EngineConfig config;
        config.contentDir = CRUDEHAUL_SOURCE_CONTENT;
        config.bootScene = bootScene;
        config.headless = true;
        config.simulatedClock = true;
        engine = std::make_unique<ch::Engine>(config, prefs, std::make_unique<ch::HeadlessWindow>(),
                                              std::make_unique<ch::HeadlessRenderer>());
        if (physics) engine->setPhysics(ch::createBulletWorld());
    }
};
