// The kit's process-wide current vehicle, its sounds and the autopilot that
// scenario scripts and the attract demo drive with.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/audio/AudioSource.h"
#include "core/mesh/MeshData.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleScenario.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

TEST(VehicleKit, TheCurrentVehicleIsTheControllerThatLastBeganRunning) {
    test::Track t;
    VehicleController* v1 = t.obj("OilTanker1").get<VehicleController>();
    VehicleController* v2 = t.obj("OilTanker2").get<VehicleController>();
    EXPECT_EQ(VehicleController::current(), v1);
    t.drive(2);
    EXPECT_EQ(VehicleController::current(), v2);
    // Switched off it stays current, so its sounds can still be stopped.
    v2->setEnabled(false);
    EXPECT_EQ(VehicleController::current(), v2);
    // Switching on the controller of a truck that is off runs nothing.
    v1->setEnabled(false);
    v1->setEnabled(true);
    EXPECT_EQ(VehicleController::current(), v2);
    v2->setEnabled(true);
    t.drive(1);
    EXPECT_EQ(VehicleController::current(), v1);
}

TEST(VehicleKit, TheEngineNoteRisesWithTheRevsAndStopSoundsSilencesAllFour) {
    test::Track t;
    VehicleController& v = t.drive(3);
    t.seconds(1);
    AudioSource& engine = *v.engineSound;
    ASSERT_TRUE(engine.isPlaying());
    const float idle = engine.pitch;
    t.hold("gas", true);
    t.until([&] { return v.speedKmh() > 80.0f; }, 30);
    EXPECT_TRUE(v.windSound->isPlaying());
    float highest = 0;
    // Through a hard turn and a hard stop: tyres squeal and the air brakes hiss.
    t.hold("gas", false);
    t.hold("right", true);
    t.hold("brake", true);
    bool skid = false, hiss = false;
    for (int i = 0; i < 30; ++i) {
        t.h.frames(1);
        highest = std::max(highest, engine.pitch);
        skid = skid || v.skidSound->isPlaying();
        hiss = hiss || v.brakeSound->isPlaying();
    }
    EXPECT_GT(highest, idle + 0.3f);
    EXPECT_TRUE(skid);
    EXPECT_TRUE(hiss);

    VehicleController::current()->stopSounds();
    for (AudioSource* s : {v.engineSound.get(), v.skidSound.get(), v.windSound.get(), v.brakeSound.get()})
        EXPECT_FALSE(s->isPlaying()) << s->clip.name;
}

// A parked truck waits with its controller off (before the hand-over, while
// paused): its engine idles at the note of a running truck at rest, and goes
// back to it when switched off with the gas down.
TEST(VehicleKit, SwitchedOffTheEngineIdlesAsARunningTruckDoesAtRest) {
    test::Track t;
    VehicleController& v = *t.obj("OilTanker2").get<VehicleController>();
    v.setEnabled(false);
    t.drive(2);
    t.seconds(0.5);
    AudioSource& engine = *v.engineSound;
    ASSERT_TRUE(engine.isPlaying());
    const float parkedPitch = engine.pitch, parkedVolume = engine.volume;

    v.setEnabled(true);
    t.seconds(0.5);
    EXPECT_NEAR(engine.pitch, parkedPitch, 0.01f) << "the note jumps when the controller comes on";
    EXPECT_NEAR(engine.volume, parkedVolume, 0.01f);

    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() > 40.0f; }, 30), 0);
    EXPECT_GT(engine.volume, parkedVolume + 0.2f);
    v.setEnabled(false);
    t.h.frames(1);
    EXPECT_NEAR(engine.pitch, parkedPitch, 0.01f);
    EXPECT_NEAR(engine.volume, parkedVolume, 0.01f) << "still roaring with the controller off";
}

TEST(VehicleKit, TheAutopilotDrivesALapOfTheCircuitInItsLane) {
    test::Track t;
    VehicleController& v = t.drive(2);
    t.seconds(1);
    std::string error;
    ASSERT_TRUE(vehicleAutopilot(true, error)) << error;
    const Route& route = *t.obj("Circuit").get<Route>();
    const auto line = mesh::smoothPolyline(route.worldPoints(), 5.0f, true);
    float worst = 0, fastest = 0, fastestInBends = 0;
    float travelled = 0;
    vec3 last = v.object().position();
    for (int i = 0; i < 60 * 240; ++i) {
        t.h.frames(1);
        const vec3 p = v.object().position();
        travelled += glm::length(p - last);
        last = p;
        worst = std::max(worst, mesh::distanceToPolylineXZ(line, p, nullptr, true));
        fastest = std::max(fastest, v.speedKmh());
        if (p.z > 1160.0f || p.z < -210.0f) fastestInBends = std::max(fastestInBends, v.speedKmh());
    }
    // A lap is two 1250 m straights and two 150 m half circles: 3442 m.
    EXPECT_GT(travelled, 3500.0f);
    EXPECT_LT(worst, 3.0f);  // the road is 11 m wide
    EXPECT_LE(fastest, route.cruiseSpeed + 1.0f);
    EXPECT_GT(fastest, route.cruiseSpeed - 3.0f);
    // 150 m bends at no more than about 1.8 m/s^2 sideways: under 62 km/h.
    EXPECT_LT(fastestInBends, 62.0f);
    EXPECT_GT(v.object().up().y, 0.99f);

    ASSERT_TRUE(vehicleAutopilot(false, error));
    EXPECT_FALSE(v.autopilotOn());
    t.h.frames(1);
    EXPECT_EQ(v.input().gas, 0.0f);
}

// The browser's tests drive by touch from the autopilot's advice: advising
// moves nothing by itself, and a thumb on the pedals and the steering buttons
// that follows it keeps the truck on the road.
TEST(VehicleKit, TheAdvisingAutopilotLeavesTheControlsToAThumbThatFollowsIt) {
    test::Track t;
    VehicleController& v = t.drive(2);
    t.seconds(1);
    std::string error;
    const vec3 start = v.object().position();
    ASSERT_NE(VehicleScenario::advice(error), nullptr) << error;
    t.seconds(2);
    EXPECT_GT(v.advice().gas, 0.5f) << "the autopilot would set off";
    EXPECT_LT(glm::length(v.object().position() - start), 1.0f) << "advice alone drove the truck";
    EXPECT_TRUE(v.autopilotOn() && v.autopilotAdvising());

    const auto line = mesh::smoothPolyline(t.obj("Circuit").get<Route>()->worldPoints(), 5.0f, true);
    float worst = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        const DriveInput& a = *VehicleScenario::advice(error);
        t.hold("gas", a.gas > 0.3f);
        t.hold("brake", a.brake > 0.3f);
        t.hold("left", a.steer < -0.15f);
        t.hold("right", a.steer > 0.15f);
        t.h.frames(1);
        worst = std::max(worst, mesh::distanceToPolylineXZ(line, v.object().position(), nullptr, true));
    }
    EXPECT_GT(glm::length(v.object().position() - start), 400.0f);
    EXPECT_LT(worst, 4.0f) << "on/off steering from the advice left the 11 m road";
}

TEST(VehicleKit, OnAnOpenRouteTheAutopilotStopsAtTheEndAndStaysStopped) {
    test::Track t;
    VehicleController& v = t.drive(1);
    t.obj("Circuit").get<Route>()->setEnabled(false);
    Object* r = t.h.engine->scene().addRoot(std::make_unique<Object>("ToTheGate"));
    r->add<Route>()->points = {vec3(0, 0, 0), vec3(0, 0, 80), vec3(0, 0, 160)};
    t.seconds(0.5);
    std::string error;
    ASSERT_TRUE(vehicleAutopilot(true, error)) << error;
    t.seconds(40);
    EXPECT_LT(v.speedKmh(), 0.5f);
    EXPECT_FALSE(v.reversing());
    EXPECT_NEAR(v.object().position().z, 160.0f, 8.0f);
    t.seconds(5);
    EXPECT_NEAR(v.object().position().z, 160.0f, 8.0f);
}

TEST(VehicleKit, TheAutopilotNeedsARunningTruckAndARoute) {
    test::Track t;
    VehicleController& v = t.drive(1);
    std::string error;
    v.setEnabled(false);
    EXPECT_FALSE(vehicleAutopilot(true, error));
    EXPECT_EQ(error, "no truck is being driven (its controller is off)");
    v.setEnabled(true);
    t.obj("Circuit").setActive(false);
    EXPECT_FALSE(vehicleAutopilot(true, error));
    EXPECT_EQ(error, "no route is switched on in scene 'TestTrack'");
}

}  // namespace
}  // namespace ch
