// The follow camera: its framing by the process-wide flags, keeping up with a
// turning truck, the ground, and the solid things it must never end up in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/physics/BoxCollider.h"
#include "core/render/Camera.h"
#include "core/render/Terrain.h"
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

    // Behind the truck (it faces +z), up, and looking at the point above the
    // road ahead of it.
    const vec3 truck = v.object().position(), at = cam.object().position();
    EXPECT_NEAR(at.x, truck.x, 0.05f);
    EXPECT_NEAR(truck.z - at.z, f.distance, 0.05f);
    EXPECT_NEAR(at.y - truck.y, f.height, 0.1f);  // tilted a touch with the truck as it sits
    const vec3 look = glm::normalize(truck + vec3(0, f.lookAtHeight, f.lookAhead) - at);
    EXPECT_GT(glm::dot(cam.object().forward(), look), 0.9999f);
    ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
    ChaseCamera::view = 0;
}

// The test track's rig is framed 24 back, 8 up, looking 3 above the truck.
INSTANTIATE_TEST_SUITE_P(Flags, ChaseFraming,
                         ::testing::Values(Flags{false, false, 24.0f, 8.0f, 3.0f}, Flags{true, false, 28.0f, 8.24f, 2.6f},
                                           Flags{false, true, 31.55f, 12.4f, 2.4f},
                                           Flags{true, true, 31.55f, 12.4f, 2.4f},
                                           Flags{true, false, 28.0f * 0.55f, 8.24f * 0.5f, 0.0f, 1},
                                           Flags{false, true, 31.55f * 0.8f, 12.4f * 2.0f, 0.0f, 2},
                                           Flags{false, false, 24.0f * 0.8f, 8.0f * 2.0f, 0.0f, 2},
                                           Flags{true, false, 28.0f, 8.24f, 2.6f, 7}));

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

// Where a world point lands in the camera's picture at 16:9, -1..1 each way.
vec3 inPicture(const Object& camObj, const vec3& p) {
    const Camera& lens = *camObj.get<Camera>();
    const vec4 c = lens.projectionMatrix(16.0f / 9.0f) * lens.viewMatrix() * vec4(p, 1.0f);
    return c.w > 0 ? vec3(c) / c.w : vec3(9.0f);
}

// Full lock for a second at 60 km/h, the wheel let go: the view never trails
// the truck's heading by more than a few degrees and has caught up within
// half a second, and the road the truck points at stays in the middle of the
// picture. At a standstill first, it holds still.
TEST(ChaseCamera, KeepsUpWithAFullLockStepAt60) {
    test::Track t;
    VehicleController& v = t.drive(1);
    const Object& cam = t.obj("ChaseCameraRig1");
    t.seconds(1.5);
    const vec3 restAt = cam.position(), restLook = cam.forward();
    t.seconds(1);
    EXPECT_LT(glm::length(cam.position() - restAt), 0.01f) << "the view drifts at a standstill";
    EXPECT_GT(glm::dot(cam.forward(), restLook), 0.99999f);

    t.hold("gas", true);
    ASSERT_GT(t.until([&] { return v.speedKmh() >= 60.0f; }, 40), 0);
    t.hold("gas", false);
    t.hold("right", true);
    float worst = 0;
    for (int f = 0; f < 60; ++f) {
        t.h.frames(1);
        const vec3 nose = v.object().forward() * vec3(1, 0, 1);
        const vec3 road = inPicture(cam, v.object().position() + glm::normalize(nose) * 40.0f);
        EXPECT_LT(std::abs(road.x), 0.85f) << "the road ahead is at the picture's edge, frame " << f;
        EXPECT_LT(std::abs(road.y), 0.85f) << "frame " << f;
        worst = std::max(worst, trailing(cam, v.object()));
    }
    EXPECT_LE(worst, 4.0f) << "the view lags the turn: the player would steer too far";
    t.hold("right", false);
    t.seconds(0.5);
    EXPECT_LE(trailing(cam, v.object()), 4.0f) << "half a second after the step";
    worst = 0;
    for (int f = 0; f < 60; ++f) {
        t.h.frames(1);
        worst = std::max(worst, trailing(cam, v.object()));
    }
    EXPECT_LE(worst, 4.0f) << "the second after";
}

// Solid scenery round the start: a house behind the truck, a branch across
// the road at the camera's height. The truck drives out under the branch and
// backs up to the house: the lens is never inside either, and nothing
// solid ever stands between it and the truck.
TEST(ChaseCamera, NeverEndsUpInsideSolidThings) {
    test::Track t;
    VehicleController& v = t.drive(1);
    const Object& cam = t.obj("ChaseCameraRig1");
    struct Solid {
        const char* name;
        vec3 at, size;
    };
    std::vector<BoxCollider*> solids;
    for (const Solid& s : {Solid{"House", {0, 4.5f, -14}, {14, 9, 8}},
                           Solid{"Branch", {0, 8, 28}, {16, 3, 1.5f}}}) {
        Object* o = t.h.engine->scene().addRoot(std::make_unique<Object>(s.name));
        o->setPosition(s.at);
        solids.push_back(o->add<BoxCollider>());
        solids.back()->size = s.size;
    }
    // How deep a point is inside the box (negative: outside), and whether the
    // segment a-b passes through it.
    auto depth = [](const BoxCollider& b, const vec3& p) {
        vec3 c, half;
        quat r;
        b.worldBox(c, r, half);
        const vec3 d = half - glm::abs(glm::inverse(r) * (p - c));
        return std::min({d.x, d.y, d.z});
    };
    auto crosses = [&](const BoxCollider& b, const vec3& a, const vec3& e) {
        for (int i = 1; i < 40; ++i)
            if (depth(b, glm::mix(a, e, i / 40.0f)) > 0) return true;
        return false;
    };
    int frames = 0, pulledIn = 0;
    std::map<std::string, int> inside, hiding;  // frames, by solid
    auto watch = [&] {
        ++frames;
        const vec3 lens = cam.position(), truck = v.object().position() + vec3(0, 3, 0);
        for (const BoxCollider* b : solids) {
            if (depth(*b, lens) > -0.3f) ++inside[b->object().name()];
            if (crosses(*b, lens, truck)) ++hiding[b->object().name()];
        }
        if (glm::length(lens - truck) < 20.0f) ++pulledIn;
    };
    t.seconds(0.5);
    watch();
    t.hold("gas", true);
    while (v.object().position().z < 55 && frames < 60 * 20) t.h.frames(1), watch();
    t.hold("gas", false);
    t.hold("brake", true);  // stops, then backs up
    while (v.object().position().z > -5 && frames < 60 * 45) t.h.frames(1), watch();
    t.hold("brake", false);
    EXPECT_LT(v.object().position().z, 0.0f) << "the truck backed up to the house";
    EXPECT_GT(pulledIn, 60) << "the scenery never stood in the camera's way";
    for (const char* name : {"House", "Branch"}) {
        EXPECT_EQ(inside[name], 0) << "frames with the lens inside the " << name << " of " << frames;
        EXPECT_EQ(hiding[name], 0) << "frames with the " << name << " between the lens and the truck";
    }
}

// On the rolling ground off the road: nose up the steepest slope, nose down
// it, and just over a crest with the hump between the truck and the camera.
// The truck and the ground ahead of it stay in the picture with nothing but
// air between them and the lens.
struct Lie {
    const char* name;
    // How well a spot suits, from the ground at the truck, 12 m ahead and 12 m
    // and 24 m behind along the heading.
    float (*score)(float at, float ahead, float behind, float farBehind);
};

class ChaseOnSlopes : public ::testing::TestWithParam<Lie> {};

TEST_P(ChaseOnSlopes, KeepsTheTruckAndTheGroundAheadInSight) {
    test::Track t;
    VehicleController& v = t.drive(1);
    const Object& cam = t.obj("ChaseCameraRig1");
    Terrain& ground = *t.obj("Ground").get<Terrain>();
    ground.amplitude = 40.0f;  // hill country off the road
    ground.featureSize = 150.0f;
    auto h = [&](vec3 p) { return ground.heightAt(p.x, p.z); };
    // The best spot for this lie on a grid west of the circuit.
    float best = -1e9f;
    vec3 spot(0.0f), dir(0.0f);
    for (float x = -700; x <= -120; x += 20)
        for (float z = -500; z <= 1200; z += 20)
            for (int a = 0; a < 16; ++a) {
                const vec3 p(x, 0, z), d(std::sin(a * 0.3927f), 0, std::cos(a * 0.3927f));
                const float sc = GetParam().score(h(p), h(p + d * 12.0f), h(p - d * 12.0f), h(p - d * 24.0f));
                if (sc > best) best = sc, spot = p, dir = d;
            }
    ASSERT_GT(best, 3.0f) << "no such ground on the track";
    RecordProperty("score", std::to_string(best));
    Object& truck = v.object();
    truck.setPosition(vec3(spot.x, h(spot) + 1.0f, spot.z));
    const float climb = std::atan2(h(spot + dir * 4.5f) - h(spot - dir * 4.5f), 9.0f);
    truck.setRotation(quatFromEulerDegrees(vec3(-glm::degrees(climb), glm::degrees(std::atan2(dir.x, dir.z)), 0)));
    t.hold("handbrake", true);
    t.seconds(3);
    for (int f = 0; f < 60; ++f) {
        t.h.frames(1);
        const vec3 lens = cam.position(), p = truck.position();
        const vec3 nose = glm::normalize(truck.forward() * vec3(1, 0, 1));
        const vec3 ahead = vec3(p.x, 0, p.z) + nose * 20.0f;
        // The truck half way up its side, and the ground ahead; the ground
        // under the truck's own length does not count, the truck is there.
        const struct {
            vec3 at;
            float skip;
        } sights[] = {{p + vec3(0, 1.5f, 0), 5.0f}, {vec3(ahead.x, h(ahead) + 0.5f, ahead.z), 0.5f}};
        for (const auto& sight : sights) {
            const vec3 seen = inPicture(cam, sight.at);
            EXPECT_LT(std::max(std::abs(seen.x), std::abs(seen.y)), 0.95f) << "out of the picture, frame " << f;
            for (int i = 1; i < 40; ++i) {
                const vec3 q = glm::mix(lens, sight.at, i / 40.0f);
                if (glm::length(q - sight.at) < sight.skip) break;
                ASSERT_GT(q.y, h(q)) << "the ground hides " << sight.at.y - p.y << " m up, frame " << f;
            }
        }
    }
    t.hold("handbrake", false);
}

INSTANTIATE_TEST_SUITE_P(Lies, ChaseOnSlopes,
                         ::testing::Values(Lie{"Uphill", [](float at, float ahead, float behind, float) {
                                               return std::min(ahead - at, at - behind);
                                           }},
                                           Lie{"Downhill", [](float at, float ahead, float behind, float) {
                                               return std::min(at - ahead, behind - at);
                                           }},
                                           Lie{"OverACrest", [](float at, float, float behind, float farBehind) {
                                               return std::min(behind - at, behind - farBehind);
                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ch
