// The moment the truck is handed over a "GO!" pops up over the road; it is
// gone a second of game time later, and a pause holds it there.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "platform/Object.h"

namespace ch::test {
namespace {

TEST(HandOver, GoShowsAsTheTruckIsHandedOverAndIsGoneASecondLater) {
    EngineHarness h(gameContent(), "Environment");
    h.prefs.setInt("Restart", 0);
    h.prefs.setInt("Level", 2);
    h.prefs.setInt("1CH", 1);
    h.engine->start();
    h.frames(1);
    h.engine->callHandler(*h.find("Levels/Level2/Instructions"), "Skip");
    h.frames(170);
    ASSERT_NE(h.find("Hud/DR/Go"), nullptr);
    EXPECT_FALSE(h.find("Hud/DR")->activeSelf());
    h.frames(15);  // past the 3 s hand-over
    ASSERT_TRUE(h.find("Hud/DR")->activeSelf());
    ASSERT_NE(h.find("Hud/DR/Go"), nullptr);
    h.engine->timeScale = 0;
    h.frames(120);
    EXPECT_NE(h.find("Hud/DR/Go"), nullptr) << "paused, it stays";
    h.engine->timeScale = 1;
    h.frames(66);
    EXPECT_EQ(h.find("Hud/DR/Go"), nullptr);
}

}  // namespace
}  // namespace ch::test
