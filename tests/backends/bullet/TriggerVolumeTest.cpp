// Trigger volumes hear each collider of a moving body once on the way in and
// once on the way out, and wheels roll straight through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/physics/BoxCollider.h"
#include "backends/bullet/RaycastTruck.h"
#include "core/physics/TriggerVolume.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

class TriggerLog : public Component {
public:
    std::vector<std::string> events;
    void triggerEnter(const std::string& tag) override { events.push_back("enter:" + tag); }
    void triggerLeave(const std::string& tag) override { events.push_back("leave:" + tag); }
};
const Registration<TriggerLog> reg("TestTriggerLog", [](auto&) {});

TEST(TriggerVolume, ATruckDrivingThroughTheGateIsReportedInOnceAndOutOnce) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& gate = t.obj("Gate");
    auto* log = gate.add<TriggerLog>();
    t.seconds(1);
    t.hold("gas", true);
    // Wheels keep to the road while the truck is inside the volume.
    bool insideSeen = false, droppedInside = false;
    t.until(
        [&] {
            const bool inside = log->events.size() == 1;
            insideSeen = insideSeen || inside;
            if (inside && (v.truck()->groundedWheels() < 6 || std::abs(v.object().position().y) > 0.1f))
                droppedInside = true;
            return v.object().position().z > 200.0f;
        },
        40);
    EXPECT_TRUE(insideSeen);
    EXPECT_FALSE(droppedInside);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Player", "leave:Player"}));
}

TEST(TriggerVolume, ADisabledVolumeHearsNothingAndAParkedOneHearsArrivalOnlyOnce) {
    test::Track t;
    t.drive(1);
    Object& gate = t.obj("Gate");
    auto* log = gate.add<TriggerLog>();
    // Over the parked truck: one entry, then silence while it stays.
    gate.setPosition(vec3(0, 2, 0));
    t.seconds(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Player"}));
    // Its box collider switched off: the volume goes quiet, no leave either.
    gate.get<BoxCollider>()->setEnabled(false);
    gate.setPosition(vec3(0, 2, 150));
    t.seconds(1);
    EXPECT_EQ(log->events.size(), 1u);
}

TEST(TriggerVolume, KinematicBodiesAreReportedAndFixedSceneryIsNot) {
    test::Track t;
    t.drive(1);
    Object& gate = t.obj("Gate");
    auto* log = gate.add<TriggerLog>();
    Object& block = t.obj("Block");  // fixed scenery: a collider with no body
    Object* car = t.h.engine->scene().addRoot(std::make_unique<Object>("Car"));
    car->setTag("Traffic");
    car->setPosition(vec3(0, 1, 130));
    car->add<RigidBody>()->kinematic = true;
    car->add<BoxCollider>()->size = vec3(2, 1.5f, 4);
    block.setPosition(vec3(0, 1, 150));  // parked in the gate: never reported
    for (int i = 0; i < 120; ++i) {
        car->setPosition(car->position() + vec3(0, 0, 0.4f));  // 24 m/s through the gate
        t.h.frames(1);
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Traffic", "leave:Traffic"}));
}

}  // namespace
}  // namespace ch
