// The game's traffic and scenery prefabs on a stretch of road
// (tests/fixtures/world/game/scenes/Roadside.yaml, built from content/):
// the traffic drives its paths with its tyres rolling and shoves what is in
// its way, and the animal and the guard answer the "Player" stand-in, not the car, when it comes by.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/anim/Animation.h"
#include "core/anim/Animator.h"
#include "game/world/Traffic.h"
#include "world/WorldFixture.h"

namespace ch::test {
namespace {

struct Roadside : World {
    Roadside() : World("Roadside", true, worldGameContent()) {}
};

// Each traffic prefab on its path (Convoy.yaml): it drives at its speed and
// every tyre keeps to its axle's world rotation and rolls.
TEST(TrafficPrefabs, EachDrivesItsPathOnRollingTyres) {
    struct Case {
        const char* vehicle;
        float speed;
        const char* frontAxle;
        const char* rearAxle;
    };
    const Case cases[] = {{"Car", 8, "Axle", "Axle"},
                          {"Van", 8, "Axle", "Axle"},
                          {"Bus", 8, "Axle", "Axle"},
                          {"Tractor", 5, "AxleFront", "AxleRear"}};
    World w("Convoy", true, worldGameContent(), true);  // drawn: tyres turn only to be seen
    w.seconds(2.3);  // not a whole number of turns of any axle
    for (const Case& c : cases) {
        const std::string v = c.vehicle;
        EXPECT_NEAR(w.obj(v).position().z, 2.3f * c.speed, 0.5f) << v;
        EXPECT_TRUE(w.obj(v).getByClass("RigidBody")) << v;
        for (const char* tyre : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            Object& wheel = w.obj(v + "/" + tyre);
            const bool front = tyre[5] == 'F';
            Object& axle = w.obj(v + "/" + (front ? c.frontAxle : c.rearAxle));
            EXPECT_GT(std::abs(glm::dot(wheel.rotation(), axle.rotation())), 1.0f - 1e-4f)
                << v << " " << tyre << " does not follow its axle";
        }
    }
    std::vector<quat> before;
    for (const Case& c : cases) before.push_back(w.obj(std::string(c.vehicle) + "/WheelRL").rotation());
    w.frames(3);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_LT(std::abs(glm::dot(before[i], w.obj(std::string(cases[i].vehicle) + "/WheelRL").rotation())), 0.9999f)
            << cases[i].vehicle << "'s tyres do not roll";
}

// The car's body is kinematic and moves with it: what stands in its lane is
// shoved aside or ahead, as the truck is when it is in the way.
TEST(RoadsidePrefabs, TheCarShovesWhatStandsInItsLane) {
    Roadside r;
    Object& crate = r.obj("Crate");
    r.seconds(1);
    const vec3 rest = crate.position();
    EXPECT_NEAR(rest.z, 25.0f, 0.05f) << "the crate did not settle on the ground";
    r.seconds(3);  // the car's nose reaches it after about 2.8 s
    EXPECT_GT(glm::distance(crate.position(), rest), 1.0f) << "the car drove through the crate";
    EXPECT_NEAR(r.obj("Car").position().z, 32.0f, 0.5f) << "the crate held the car up";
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
