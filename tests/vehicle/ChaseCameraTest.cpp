// The follow camera's framing, by the process-wide flags, and the ground.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Terrain.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

struct Flags {
    bool cam12, cam3;
    float distance, height, lookAt;
    int view = 0;  // the player's chosen view, on top of the flags' framing
};

class ChaseFraming : public ::testing::TestWithParam<Flags> {};

TEST_P(ChaseFraming, FollowsAtTheFramingTheFlagsChoose) {
    test::Track t;
    VehicleController& v = t.drive(1);
    ChaseCamera::Cam12 = GetParam().cam12;
    ChaseCamera::Cam3 = GetParam().cam3;
    ChaseCamera::view = GetParam().view;
    ChaseCamera& cam = *t.obj("ChaseCameraRig1").get<ChaseCamera>();
    t.seconds(3);
    const ChaseCamera::Framing f = cam.framing();
    EXPECT_FLOAT_EQ(f.distance, GetParam().distance);
    EXPECT_FLOAT_EQ(f.height, GetParam().height);
    EXPECT_FLOAT_EQ(f.lookAtHeight, GetParam().lookAt);

    // Behind the truck (it faces +z), up, and looking at the point above it.
    const vec3 truck = v.object().position(), at = cam.object().position();
    EXPECT_NEAR(at.x, truck.x, 0.05f);
    EXPECT_NEAR(truck.z - at.z, f.distance, 0.05f);
    EXPECT_NEAR(at.y - truck.y, f.height, 0.05f);
    const vec3 look = glm::normalize(truck + vec3(0, f.lookAtHeight, 0) - at);
    EXPECT_GT(glm::dot(cam.object().forward(), look), 0.9999f);
    ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
    ChaseCamera::view = 0;
}

// The test track's rig is framed 24 back, 8 up, looking 3 above the truck.
INSTANTIATE_TEST_SUITE_P(Flags, ChaseFraming,
                         ::testing::Values(Flags{false, false, 24.0f, 8.0f, 3.0f}, Flags{true, false, 28.0f, 8.24f, 3.7f},
                                           Flags{false, true, 31.55f, 12.4f, 3.0f},
                                           Flags{true, true, 31.55f, 12.4f, 3.0f},
                                           Flags{true, false, 28.0f * 0.55f, 8.24f * 0.5f, 3.7f, 1},
                                           Flags{false, true, 31.55f * 0.45f, 12.4f * 3.0f, 1.5f, 2},
                                           Flags{false, false, 24.0f * 0.45f, 8.0f * 3.0f, 1.5f, 2},
                                           Flags{true, false, 28.0f, 8.24f, 3.7f, 7}));

TEST(ChaseCamera, SwingsRoundBehindATurningTruckAndNeverGoesUnderground) {
    test::Track t;
    VehicleController& v = t.drive(1);
    ChaseCamera& cam = *t.obj("ChaseCameraRig1").get<ChaseCamera>();
    const Terrain& ground = *t.obj("Ground").get<Terrain>();
    cam.height = -6.0f;  // a framing that would bury it
    t.seconds(0.5);
    t.hold("gas", true);
    t.hold("right", true);
    float lowest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
        t.h.frames(1);
        const vec3 p = cam.object().position();
        lowest = std::min(lowest, p.y - ground.heightAt(p.x, p.z));
    }
    EXPECT_GE(lowest, cam.groundClearance - 0.01f);
    // After a long right-hand circle the camera is still behind the truck.
    const vec3 back = glm::normalize(vec3(cam.object().position() - v.object().position()) * vec3(1, 0, 1));
    const vec3 forward = glm::normalize(v.object().forward() * vec3(1, 0, 1));
    EXPECT_LT(glm::dot(back, forward), -0.8f);
}

// The angle (degrees) between the truck's heading and the camera's view of it.
float trailing(const Object& cam, const Object& truck) {
    const vec3 view = cam.forward() * vec3(1, 0, 1), nose = truck.forward() * vec3(1, 0, 1);
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(view), glm::normalize(nose)), -1.0f, 1.0f)));
}

TEST(ChaseCamera, AHardTurnNeverShowsTheTrucksSide) {
    test::Track t;
    VehicleController& v = t.drive(1);
    ChaseCamera& cam = *t.obj("ChaseCameraRig1").get<ChaseCamera>();
    t.seconds(1);
    // The truck spun round on the spot (a crash, a handbrake turn): the view
    // swings with it at once as far as it must, then eases in behind.
    for (float turn : {90.0f, -150.0f}) {
        v.object().setLocalEulerAngles(v.object().localEulerAngles() + vec3(0, turn, 0));
        t.h.frames(1);
        EXPECT_LT(trailing(cam.object(), v.object()), cam.maxSwing + 8.0f) << "turned " << turn;
        t.seconds(3);
        EXPECT_LT(trailing(cam.object(), v.object()), 4.0f) << "settled behind after " << turn;
    }
}

TEST(ChaseCamera, PullsBackAndWidensWithSpeed) {
    test::Track t;
    VehicleController& v = t.drive(1);
    ChaseCamera& cam = *t.obj("ChaseCameraRig1").get<ChaseCamera>();
    const Camera& lens = *cam.object().get<Camera>();
    t.seconds(2);
    const float restFov = lens.fov;
    const float restGap = glm::length(cam.object().position() - v.object().position());
    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 70.0f; }, 40), 0);
    t.seconds(1);
    EXPECT_GT(glm::length(cam.object().position() - v.object().position()), restGap * 1.08f);
    EXPECT_GT(lens.fov, restFov + 3.0f);
    EXPECT_LT(lens.fov, restFov + cam.speedFov * 1.3f + 0.01f);
    t.hold("gas", false);
}

}  // namespace
}  // namespace ch
