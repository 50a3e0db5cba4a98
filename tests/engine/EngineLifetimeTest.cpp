// Tests keep two engines at once (a player's run beside a fresh one): the
// first one going down must tear down its own scene, not reach into the other.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineHarness.h"

namespace ch::test {
namespace {

TEST(EngineLifetime, EnginesGoDownInEitherOrderEachWithItsOwnScene) {
    {
        auto first = std::make_unique<EngineHarness>(gameContent(), "MainMenu");
        first->engine->start();
        first->frames(2);
        EngineHarness second(gameContent(), "Garage");
        second.engine->start();
        second.frames(2);
        first.reset();
        EXPECT_EQ(&Engine::current(), second.engine.get());
        second.frames(30);
        EXPECT_EQ(second.engine->scene().name(), "Garage");
    }
    // The newer one first, as two engines in one scope go.
    EngineHarness older(gameContent(), "Garage");
    older.engine->start();
    older.frames(2);
    {
        EngineHarness newer(gameContent(), "MainMenu");
        newer.engine->start();
        newer.frames(2);
    }
    older.frames(2);
    EXPECT_EQ(older.engine->scene().name(), "Garage");
}

}  // namespace
}  // namespace ch::test
