// The game's traffic and scenery prefabs on a stretch of road
// (tests/fixtures/world/game/scenes/Roadside.yaml, built from content/):
// the car drives its path with its tyres rolling, and the animal and the
// guard answer the "Player" stand-in, not the car, when it comes by.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "world/Traffic.h"
#include "world/WorldFixture.h"

namespace ch::test {
namespace {

struct Roadside : World {
    Roadside() : World("Roadside", true, worldGameContent()) {}
};

TEST(RoadsidePrefabs, TheCarDrivesItsPathOnRollingTyres) {
    Roadside r;
    Object& car = r.obj("Car");
    Object& axle = r.obj("Car/Axle");
    r.seconds(2);
    EXPECT_NEAR(car.position().z, 16.0f, 1.0f) << "8 m/s up the lane";
    EXPECT_NEAR(car.position().x, 2.0f, 1e-3f);
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        Object& wheel = r.obj(std::string("Car/") + w);
        const quat before = wheel.rotation();
        EXPECT_GT(std::abs(glm::dot(before, axle.rotation())), 1.0f - 1e-4f) << w << " does not follow the axle";
        r.frames(3);
        EXPECT_LT(std::abs(glm::dot(before, wheel.rotation())), 0.999f) << w << " does not roll";
    }
}

// The car starts inside the gorilla's volume and the guard never sees it;
// the truck's stand-in reaches the guard's volume (z from -16) at 2 s and the
// gorilla's (z from -2) at 3.4 s: the front of an 8 m box at 10 m/s from z = -40.
TEST(RoadsidePrefabs, TheAnimalAndTheGuardAnswerTheTruckNotTheCar) {
    Roadside r;
    Animation& gorilla = r.part<Animation>("Gorilla/Mover/Body");
    Animator& mover = r.part<Animator>("Gorilla/Mover");
    Animator& guard = r.part<Animator>("Guard");
    r.seconds(1);
    EXPECT_EQ(gorilla.current(), "Idle") << "the car set the gorilla off";
    EXPECT_FALSE(mover.enabled());
    EXPECT_EQ(guard.state(), "Idle");
    double saluted = -1, jumped = -1, settled = -1;
    for (int f = 60; f < 60 * 10; ++f) {
        r.frames(1);
        const double t = (f + 1) / 60.0;
        if (saluted < 0 && guard.state() == "Salute") saluted = t;
        if (jumped < 0 && gorilla.current() == "Jump") jumped = t;
        if (jumped > 0 && settled < 0 && gorilla.current() == "Idle") settled = t;
    }
    EXPECT_NEAR(saluted, 2.0, 0.1);
    EXPECT_NEAR(jumped, 3.4, 0.1);
    EXPECT_NEAR(settled - jumped, 3.25, 1.5 / 60.0);
    EXPECT_TRUE(mover.enabled()) << "the gorilla did not come closer";
    EXPECT_EQ(guard.state(), "Idle") << "the salute did not end in the idle stance";
    EXPECT_FALSE(r.obj("Guard").getByClass("TriggerVolume")->enabled());
}

}  // namespace
}  // namespace ch::test
