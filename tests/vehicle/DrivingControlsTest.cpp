// The kit's on-screen controls by steering mode, touches on them, tilt, the
// keyboard and a gamepad, and pedals hidden by the driving panel.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"
#include "core/ui/UISystem.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

struct Thumb {
    test::Track& t;
    int id;
    void down(vec2 p) { t.h.engine->queuePointer({id, p, PointerEvent::Down}); }
    void move(vec2 p) { t.h.engine->queuePointer({id, p, PointerEvent::Move}); }
    void up(vec2 p) { t.h.engine->queuePointer({id, p, PointerEvent::Up}); }
};

vec2 centreOf(test::Track& t, const std::string& path) {
    auto c = t.h.engine->ui().screenCenter(t.obj(path));
    if (!c) throw std::runtime_error(path + " has no rect");
    return *c;
}

struct Mode {
    bool wheel, tilt;
    bool wheelShown, buttonsShown;
};

class SteeringModes : public ::testing::TestWithParam<Mode> {};

TEST_P(SteeringModes, TheKitShowsThePedalsAlwaysAndTheSteeringTheModeUses) {
    test::Track t;
    VehicleController& v = t.drive(1);
    v.steeringWheelMode = GetParam().wheel;
    v.tiltSteering = GetParam().tilt;
    // Whatever a game component switched off comes back in the next frame.
    for (const char* p : {"Hud/Gas", "Hud/Brake", "Hud/HandBrake", "Hud/Left", "Hud/Right", "Hud/SteeringWheel"})
        t.obj(p).setActive(false);
    t.h.frames(1);
    EXPECT_TRUE(t.obj("Hud/Gas").activeSelf());
    EXPECT_TRUE(t.obj("Hud/Brake").activeSelf());
    EXPECT_TRUE(t.obj("Hud/HandBrake").activeSelf());
    EXPECT_EQ(t.obj("Hud/SteeringWheel").activeSelf(), GetParam().wheelShown);
    EXPECT_EQ(t.obj("Hud/Left").activeSelf(), GetParam().buttonsShown);
    EXPECT_EQ(t.obj("Hud/Right").activeSelf(), GetParam().buttonsShown);
    // Switched off, the kit leaves them as they are.
    v.setEnabled(false);
    t.obj("Hud/Gas").setActive(false);
    t.h.frames(2);
    EXPECT_FALSE(t.obj("Hud/Gas").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(ByMode, SteeringModes,
                         ::testing::Values(Mode{true, false, true, false}, Mode{false, true, false, false},
                                           Mode{false, false, false, true}, Mode{true, true, true, false}));

// Rolling at 20 km/h with the steering set up by `steerRight`: heading change after 2 s.
template <class Setup, class Steer>
float turnAfter(Setup setup, Steer steerRight) {
    test::Track t;
    VehicleController& v = t.drive(1);
    setup(t, v);
    t.seconds(0.5);
    t.hold("gas", true);
    EXPECT_GT(t.until([&] { return v.speedKmh() >= 20.0f; }, 20), 0);
    t.hold("gas", false);
    const vec3 f0 = v.object().forward();
    steerRight(t, v);
    t.seconds(2);
    const vec3 f1 = v.object().forward();
    return glm::degrees(std::atan2(f1.x, f1.z) - std::atan2(f0.x, f0.z));
}

TEST(DrivingControls, EachSteeringModeSteersByItsOwnInput) {
    // Buttons: a thumb on the right button.
    const float buttons = turnAfter([](test::Track&, VehicleController&) {},
                                    [](test::Track& t, VehicleController&) {
                                        Thumb{t, 3}.down(centreOf(t, "Hud/Right"));
                                    });
    // Wheel: a thumb turns it a quarter clockwise, from the top to the right.
    float shownAngle = 0;
    const float wheel = turnAfter([](test::Track&, VehicleController& v) { v.steeringWheelMode = true; },
                                  [&](test::Track& t, VehicleController& v) {
                                      const vec2 c = centreOf(t, "Hud/SteeringWheel");
                                      Thumb th{t, 4};
                                      th.down(c + vec2(0, -100));
                                      t.h.frames(1);
                                      th.move(c + vec2(100, 0));
                                      t.h.frames(1);
                                      shownAngle = t.obj("Hud/SteeringWheel").get<UIRect>()->rotation;
                                      EXPECT_NEAR(v.wheelAngle(), 90.0f, 1.0f);
                                  });
    // Tilt: the device leaned 20 degrees to the right.
    const float tilt = turnAfter([](test::Track&, VehicleController& v) { v.tiltSteering = true; },
                                 [](test::Track& t, VehicleController&) {
                                     t.h.engine->input().tilt = vec3(std::sin(0.35f), -std::cos(0.35f), 0);
                                 });
    EXPECT_GT(buttons, 15.0f);
    EXPECT_GT(wheel, 8.0f);
    EXPECT_NEAR(shownAngle, 90.0f, 1.0f);
    EXPECT_GT(tilt, 8.0f);
    // The buttons steer full lock; a quarter turn of the wheel and 20 degrees of tilt less.
    EXPECT_GT(buttons, wheel);
}

TEST(DrivingControls, TheReleasedWheelSpringsBackAndASlightTiltSteersNothing) {
    test::Track t;
    VehicleController& v = t.drive(1);
    v.steeringWheelMode = true;
    t.h.frames(1);
    const vec2 c = centreOf(t, "Hud/SteeringWheel");
    Thumb th{t, 1};
    th.down(c + vec2(-100, 0));
    t.h.frames(1);
    th.move(c + vec2(0, -100));  // a quarter clockwise
    t.h.frames(2);
    EXPECT_NEAR(v.wheelAngle(), 90.0f, 1.0f);
    th.up(c + vec2(0, -100));
    t.seconds(0.5);
    EXPECT_EQ(v.wheelAngle(), 0.0f);
    EXPECT_EQ(v.input().steer, 0.0f);

    v.steeringWheelMode = false;
    v.tiltSteering = true;
    t.h.engine->input().tilt = vec3(std::sin(0.04f), -std::cos(0.04f), 0);  // about 2 degrees
    t.h.frames(2);
    EXPECT_EQ(v.input().steer, 0.0f);
    t.h.engine->input().tilt = vec3(-std::sin(0.6f), -std::cos(0.6f), 0);  // well over to the left
    t.h.frames(2);
    EXPECT_EQ(v.input().steer, -1.0f);
}

struct Device {
    const char* name;
    void (*apply)(InputFrame&);
};

class KeyboardAndPad : public ::testing::TestWithParam<Device> {};

TEST_P(KeyboardAndPad, DriveWhateverTheOnScreenMode) {
    test::Track t;
    VehicleController& v = t.drive(2);
    v.tiltSteering = true;  // no on-screen steering at all
    t.h.frames(1);
    GetParam().apply(t.h.engine->input());
    t.seconds(4);
    EXPECT_GT(v.forwardSpeed(), 3.0f);
    EXPECT_GT(v.steering(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, KeyboardAndPad,
    ::testing::Values(Device{"arrows", [](InputFrame& in) { in.keysHeld = {"up", "right"}; }},
                      Device{"wasd", [](InputFrame& in) { in.keysHeld = {"w", "d"}; }},
                      Device{"pad", [](InputFrame& in) {
                                 in.padGas = 1;
                                 in.padSteer = 1;
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivingControls, AHiddenPedalTakesNeitherThumbsNorScripts) {
    test::Track t;
    VehicleController& v = t.drive(1);
    t.h.frames(1);
    const vec2 gas = centreOf(t, "Hud/Gas");
    ASSERT_TRUE(t.h.engine->callHandler(*t.obj("Hud").getByClass("DrivingScript"), "ReverseButton"));
    t.h.frames(1);
    // The kit put the gas pedal back on, but its image is off: nothing presses it.
    EXPECT_TRUE(t.obj("Hud/Gas").activeSelf());
    EXPECT_FALSE(t.obj("Hud/Gas").get<UIImage>()->enabled());
    Thumb{t, 2}.down(gas);
    t.hold("gas", true);
    t.seconds(2);
    EXPECT_EQ(v.input().gas, 0.0f);
    EXPECT_LT(v.speedKmh(), 0.5f);
    // The brake pedal, shown for reverse driving, backs the truck up.
    t.hold("brake", true);
    t.seconds(3);
    EXPECT_LT(v.forwardSpeed(), -1.0f);
}

TEST(DrivingControls, ScriptHoldsNameTheFiveControls) {
    std::string error;
    EXPECT_TRUE(vehicleHold("handbrake", true, error));
    EXPECT_TRUE(VehicleScenario::held("handbrake"));
    EXPECT_TRUE(vehicleHold("handbrake", false, error));
    EXPECT_FALSE(VehicleScenario::held("handbrake"));
    EXPECT_FALSE(vehicleHold("horn", true, error));
    EXPECT_EQ(error, "unknown control 'horn' (expected gas, brake, handbrake, left or right)");
}

}  // namespace
}  // namespace ch
