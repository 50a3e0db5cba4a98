// The three trucks on the proving ground: pace, brakes, reverse, steering,
// rest, the controller's switch and the kinematic stop.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/physics/BoxCollider.h"
#include "backends/bullet/RaycastTruck.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

// Yaw in degrees, measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0, 0) gives
// 90. The result jumps at 180, so a plain difference of two headings holds only while the turn
// does not cross that line.
float headingDegrees(const Object& o) {
    const vec3 f = o.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

struct Pace {
    // Starts below zero, so an unfilled value fails the lower bound on the sprint time.
    double zeroTo60 = -1;
    float top = 0;
};

// Each call builds its own track, so no run inherits speed or position from another. The second
// before the gas lets the truck settle, and the clock starts with the pedal.
Pace pace(int n) {
    test::Track t;
    VehicleController& v = t.drive(n);
    t.seconds(1);
    t.hold("gas", true);
    Pace p;
    // A fatal assertion cannot be used in a function that returns a value, so the time goes back
    // unchecked and the caller's bounds judge it.
    p.zeroTo60 = t.until([&] { return v.speedKmh() >= 60.0f; }, 30);
    t.seconds(35);
    p.top = v.speedKmh();
    return p;
}

TEST(TruckDriving, EachTruckReachesItsGovernedTopSpeedAndTruckThreeIsQuickest) {
    const Pace p1 = pace(1), p2 = pace(2), p3 = pace(3);
    // Governed speeds of the prefabs: 85, 100 and 115 km/h.
    EXPECT_NEAR(p1.top, 85.0f, 3.0f);
    EXPECT_NEAR(p2.top, 100.0f, 3.0f);
    EXPECT_NEAR(p3.top, 115.0f, 3.0f);
    // A loaded tanker: no sports car, no snail.
    for (const Pace& p : {p1, p2, p3}) {
        EXPECT_GT(p.zeroTo60, 3.5);
        EXPECT_LT(p.zeroTo60, 14.0);
    }
    EXPECT_LT(p3.zeroTo60, p2.zeroTo60);
    EXPECT_LT(p2.zeroTo60, p1.zeroTo60);
}

TEST(TruckDriving, BrakesFromSixtyToAStopInATrucksDistanceThenReversesWhileHeld) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& truck = v.object();
    t.seconds(1);
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 60.0f; }, 30), 0);
    t.hold("gas", false);
    t.hold("brake", true);
    // Taken as the brake goes on, so the distance leaves out the run-up.
    const vec3 from = truck.position();
    bool reversedWhileRolling = false;
    ASSERT_GT(t.until(
                  [&] {
                      // Latched inside the polled condition, so a brief slip into reverse while
                      // still rolling forwards is caught even if it is over by the time the truck
                      // stops.
                      reversedWhileRolling = reversedWhileRolling || (v.reversing() && v.forwardSpeed() > 1.0f);
                      return v.speedKmh() < 0.5f;
                  },
                  10),
              0);
    const float distance = glm::length(truck.position() - from);
    // 60 km/h is 16.7 m/s, and stopping from it at 0.5 g takes about 28 m. The bounds of 15 and 45
    // m allow roughly 0.94 g down to 0.31 g.
    EXPECT_GT(distance, 15.0f);  // about 0.5 g: a truck, not a locked wheel on ice
    EXPECT_LT(distance, 45.0f);
    EXPECT_FALSE(reversedWhileRolling);

    // Still on the brake at a standstill: it backs up, no faster than its reverse speed.
    const float z = truck.position().z;
    // The brake has been held since before the stop; no second press asks for reverse.
    t.seconds(6);
    EXPECT_TRUE(v.reversing());
    EXPECT_EQ(v.gear(), -1);
    EXPECT_LT(v.forwardSpeed(), -2.0f);
    EXPECT_LE(v.speedKmh(), v.reverseSpeed + 1.0f);
    // The truck faces +z, so backing up lowers z.
    EXPECT_LT(truck.position().z, z - 8.0f);

    // Gas while rolling back brakes first, then drives forwards again.
    t.hold("brake", false);
    t.hold("gas", true);
    // Six seconds have to cover both stopping the backward roll and pulling away.
    t.seconds(6);
    EXPECT_FALSE(v.reversing());
    EXPECT_GT(v.forwardSpeed(), 5.0f);
}

TEST(TruckDriving, HandbrakeCutsTheDriveAndStopsTheTruck) {
    test::Track t;
    VehicleController& v = t.drive(2);
    t.seconds(1);
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 40.0f; }, 30), 0);
    t.hold("handbrake", true);  // gas still held
    EXPECT_GT(t.until([&] { return v.speedKmh() < 0.5f; }, 10), 0);
    // The gas is still down, so these two seconds show that the truck does not creep off again
    // once stopped.
    t.seconds(2);
    EXPECT_LT(v.speedKmh(), 0.5f);
}

struct Turn {
    const char* control;
    // Multiplies each measured change, so the same greater-than checks serve both sides: a left
    // turn of -30 degrees times -1 passes as 30.
    float sign;
};

class TruckTurning : public ::testing::TestWithParam<Turn> {};

TEST_P(TruckTurning, TurnsTheWayItIsSteered) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& truck = v.object();
    t.seconds(1);
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 30.0f; }, 30), 0);
    // The truck coasts through the turn, so the heading change comes from steering without drive.
    t.hold("gas", false);
    const float before = headingDegrees(truck);
    const float x = truck.position().x;
    t.hold(GetParam().control, true);
    t.seconds(2);
    EXPECT_GT(GetParam().sign * (headingDegrees(truck) - before), 25.0f);
    EXPECT_GT(GetParam().sign * (truck.position().x - x), 2.0f);
    EXPECT_EQ(v.truck()->groundedWheels(), 6);
    // The front wheel shows the steering, on its spring at the hub.
    const Object& wheel = *truck.find("WheelFL");
    // The 15 cm leaves room for spring travel around the hub's place on the truck.
    EXPECT_LT(glm::length(wheel.localPosition() - vec3(-1.05f, 0.5f, 3.0f)), 0.15f);
    const vec3 axle = wheel.localRotation() * vec3(1, 0, 0);
    // The axle is the wheel's own x axis. Steered right by 10 degrees it points to (0.98, 0,
    // -0.17), so -z is 0.17, well over sin 3 degrees, which is 0.05. Steered left the z turns
    // positive and the sign flips it back.
    EXPECT_GT(GetParam().sign * -axle.z, std::sin(glm::radians(3.0f)));
}

INSTANTIATE_TEST_SUITE_P(BothWays, TruckTurning, ::testing::Values(Turn{"right", 1.0f}, Turn{"left", -1.0f}));

TEST(TruckDriving, SteeringNarrowsWithSpeedAndTheTruckStaysUprightAtFullLock) {
    test::Track t;
    VehicleController& v = t.drive(3);
    t.seconds(1);
    t.hold("left", true);
    t.seconds(1);
    // Read at a standstill after a full second on the control, as the widest angle to compare with
    // the one at speed. The absolute value drops the side, since this lock is left and the later
    // one right.
    const float parked = std::abs(v.truck()->wheel(0).steer);
    EXPECT_NEAR(glm::degrees(parked), v.maxSteerAngle, 1.0f);
    t.hold("left", false);
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 90.0f; }, 40), 0);
    // Full lock at 90 km/h: a much smaller angle, and no rollover.
    t.hold("right", true);
    float worstTilt = 0;
    // 180 frames are three seconds at 60 a second. Tilt is sampled after each one, so a lean that
    // recovers before the end still counts.
    for (int i = 0; i < 180; ++i) {
        t.h.frames(1);
        // Rounding can push up.y just past 1, where acos gives NaN; std::max would then keep the
        // old value and hide the bad sample, hence the clamp.
        worstTilt = std::max(worstTilt, glm::degrees(std::acos(std::clamp(v.object().up().y, -1.0f, 1.0f))));
    }
    const float fast = std::abs(v.truck()->wheel(0).steer);
    EXPECT_LT(glm::degrees(fast), 0.5f * v.maxSteerAngle);
    EXPECT_GT(fast, 0.0f);
    EXPECT_LT(worstTilt, 20.0f);
    EXPECT_GT(v.object().up().y, 0.9f);
}

TEST(TruckDriving, AParkedTruckSitsOnItsSpringsAndHoldsOnASlopeWithoutCreepOrJitter) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& truck = v.object();
    t.seconds(3);
    EXPECT_EQ(v.truck()->groundedWheels(), 6);
    EXPECT_NEAR(truck.position().y, 0.0f, 0.1f);  // springs carry it: the chassis is not on the road

    // A 6 degree ramp (a 10 % grade), nose uphill.
    Object* ramp = t.h.engine->scene().addRoot(std::make_unique<Object>("Ramp"));
    // The deck is 1 m thick and centred half a metre down, so its top passes close to height 0 at
    // z = 0. The negative pitch lifts the +z end, which is where the nose points.
    ramp->setPosition(vec3(-60, -0.5f, 0));
    ramp->setLocalEulerAngles(vec3(-6, 0, 0));
    auto* deck = ramp->add<BoxCollider>();
    deck->size = vec3(14, 1, 60);
    deck->ground = true;  // wheels roll on it
    // Set about a metre above the deck with the same pitch, so it drops onto all its wheels
    // together.
    truck.setPosition(vec3(-60, 1.0f, 0));
    truck.setLocalEulerAngles(vec3(-6, 0, 0));
    // Landing and spring bounce must die away before the reference pose is taken, or they would
    // read as creep.
    t.seconds(4);
    EXPECT_EQ(v.truck()->groundedWheels(), 6);
    const vec3 p = truck.position();
    const quat r = truck.rotation();
    t.seconds(3);
    EXPECT_LT(glm::length(truck.position() - p), 0.002f);
    // The dot of two unit quaternions is the cosine of half the angle between them, so 0.99999
    // allows about half a degree. The absolute value is needed because q and -q are the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(truck.rotation(), r)), 0.99999f);
}

TEST(TruckDriving, SwitchedOffItIgnoresTheControlsButStaysUnderPhysics) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& truck = v.object();
    v.setEnabled(false);
    // The lift tells physics from a frozen body: without gravity the truck would stay at 1.5 m and
    // fail the height check below.
    truck.setPosition(truck.position() + vec3(0, 1.5f, 0));  // dropped onto its wheels
    t.hold("gas", true);
    t.seconds(3);
    EXPECT_LT(v.speedKmh(), 0.5f);
    EXPECT_NEAR(truck.position().z, 0.0f, 0.05f);
    EXPECT_NEAR(truck.position().y, 0.0f, 0.1f);
    EXPECT_EQ(v.truck()->groundedWheels(), 6);
    // Back on, it answers the held pedal at once.
    v.setEnabled(true);
    // The gas was pressed while the controller was off and is not pressed again, so the held state
    // must count, not the moment of pressing.
    t.seconds(2);
    EXPECT_GT(v.speedKmh(), 5.0f);
}

TEST(TruckDriving, MadeKinematicItStopsDeadWhereItIs) {
    test::Track t;
    VehicleController& v = t.drive(3);
    Object& truck = v.object();
    t.seconds(1);
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 60.0f; }, 30), 0);
    RigidBody& body = *truck.get<RigidBody>();
    body.setKinematic(true);
    // No frame has run since the switch, so setKinematic itself has to clear the velocity.
    EXPECT_EQ(body.velocity(), vec3(0.0f));
    const vec3 at = truck.position();
    // The gas is still held, so this also shows that drive cannot move a kinematic body.
    t.seconds(2);
    EXPECT_LT(glm::length(truck.position() - at), 0.01f);
    EXPECT_EQ(body.velocity(), vec3(0.0f));
}

}  // namespace
}  // namespace ch
