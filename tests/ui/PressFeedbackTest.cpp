// A locked level answers a finger: its padlock's three lights go dark while
// it is held and come back when it lifts, and the level behind stays locked.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "platform/Object.h"
#include "platform/ui/UISystem.h"

namespace ch::test {
namespace {

TEST(LockPress, APadlocksLightsGoDarkUnderTheFingerAndTheLevelStaysLocked) {
    for (const char* scene : {"Environment", "Environment2"}) {
        SCOPED_TRACE(scene);
        EngineHarness h(gameContent(), scene);
        h.prefs.setInt(std::string(scene) == "Environment" ? "Restart" : "Restart2", 1);
        h.engine->start();
        h.frames(1);
        const std::string lock = "Panels/LevelSelect/Pannel/Locks/Lock4";
        ASSERT_NE(h.find(lock), nullptr);
        auto lights = [&] {
            int on = 0;
            for (int i = 1; i <= 3; ++i) on += h.find(lock + "/Body/L" + std::to_string(i))->activeSelf();
            return on;
        };
        const auto centre = h.engine->ui().screenCenter(*h.find(lock));
        ASSERT_TRUE(centre);
        EXPECT_EQ(lights(), 3);
        h.engine->queuePointer({0, *centre, PointerEvent::Down});
        h.frames(1);
        EXPECT_EQ(lights(), 0);
        h.frames(10);
        EXPECT_EQ(lights(), 0) << "dark for as long as it is held";
        h.engine->queuePointer({0, *centre, PointerEvent::Up});
        h.frames(1);
        EXPECT_EQ(lights(), 3);
        EXPECT_EQ(h.prefs.getInt(std::string(scene) == "Environment" ? "Level" : "Level2"), 0);
        EXPECT_TRUE(h.find("Panels/LevelSelect/Pannel")->activeSelf()) << "the press never reached the level";
    }
}

}  // namespace
}  // namespace ch::test
