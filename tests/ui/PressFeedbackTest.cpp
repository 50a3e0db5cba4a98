// Controls answer a finger while it is held: a locked level's padlock lights
// go dark (and the level stays locked), a pedal goes down under the foot and
// springs back when it lifts, and still drives the truck.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "core/anim/Animation.h"
#include "core/vehicle/VehicleController.h"
#include "core/ui/UISystem.h"

namespace ch::test {
namespace {

TEST(PressFeedback, APadlocksLightsGoDarkUnderTheFingerAndTheLevelStaysLocked) {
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

TEST(PressFeedback, APedalGoesDownUnderTheFootAndStillDrives) {
    EngineHarness h(gameContent(), "Environment");
    h.prefs.setInt("Restart", 0);
    h.prefs.setInt("Level", 1);
    h.prefs.setInt("1CH", 1);
    h.engine->start();
    h.frames(1);
    Object* card = h.find("Levels/Level1/Instructions");
    ASSERT_NE(card, nullptr);
    h.engine->callHandler(*card, "Skip");
    h.frames(190);
    Object* gas = h.find("Hud/Gas");
    ASSERT_TRUE(gas && gas->activeInHierarchy());
    const auto centre = h.engine->ui().screenCenter(*gas);
    ASSERT_TRUE(centre);
    auto* pedal = gas->get<Animation>();
    ASSERT_NE(pedal, nullptr);
    h.engine->queuePointer({0, *centre, PointerEvent::Down});
    h.frames(1);
    EXPECT_EQ(pedal->current(), "LR2");
    h.frames(30);
    EXPECT_LT(gas->localScale().y, 0.95f) << "held down";
    EXPECT_GT(VehicleController::current()->input().gas, 0.5f) << "the pedal still drives";
    h.engine->queuePointer({0, *centre, PointerEvent::Up});
    h.frames(30);
    EXPECT_EQ(pedal->current(), "LR1");
    EXPECT_FLOAT_EQ(gas->localScale().y, 1.0f);
}

}  // namespace
}  // namespace ch::test
