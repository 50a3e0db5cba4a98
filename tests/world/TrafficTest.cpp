// Traffic on waypoint paths: the order nodes are driven in, the reach test
// on the squared distance, the freeze while paused and the climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/Traffic.h"
#include "world/WorldFixture.h"

namespace ch::test {
namespace {

bool sameRotation(const quat& a, const quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

// Paths of 1, 2 and 4 nodes 10 apart, at 8 units a second: two trips each
// way and more in 20 s. The follower reverses at the last node without
// driving past it and never heads for a node the path lacks.
TEST(TrafficPath, NodesAreDrivenThereAndBackForEver) {
    struct Case {
        const char* car;
        std::vector<int> start;  // the first headings, then it repeats
        float farthestX;         // the last node's x
    };
    const Case cases[] = {
        {"CarOne", {0}, 0},
        {"CarTwo", {0, 1, 0, 1, 0, 1, 0}, 10},
        {"CarFour", {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}, 30},
    };
    for (const Case& c : cases) {
        World w("Traffic");
        Traffic& car = w.part<Traffic>(c.car);
        const int n = int(c.start.empty() ? 0 : *std::max_element(c.start.begin(), c.start.end())) + 1;
        std::vector<int> seen{car.CurrNodeID};
        float farthest = -1e9f;
        for (int f = 0; f < 60 * 20; ++f) {
            w.frames(1);
            ASSERT_GE(car.CurrNodeID, 0) << c.car << " frame " << f;
            ASSERT_LT(car.CurrNodeID, n) << c.car << " frame " << f;
            farthest = std::max(farthest, car.object().position().x);
            if (car.CurrNodeID != seen.back()) seen.push_back(car.CurrNodeID);
        }
        ASSERT_GE(seen.size(), c.start.size()) << c.car;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + long(c.start.size())), c.start) << c.car;
        EXPECT_LE(farthest, c.farthestX + 1e-3f) << c.car << " drove past its last node";
    }
}

// A path of one node: the follower drives onto it and parks there, facing
// the way it last drove, whatever the frames that follow.
TEST(TrafficPath, OneNodeParksFacingTheWayItCame) {
    World w("Traffic");
    Traffic& car = w.part<Traffic>("CarOne");
    w.seconds(3);
    const vec3 parked = car.object().position();
    const vec3 facing = car.object().forward();
    EXPECT_LE(glm::distance(parked, vec3(0, 0, 20)), 1.0f);
    EXPECT_GT(facing.x, 0.99f) << "it came from -x";
    w.seconds(5);
    EXPECT_EQ(car.object().position(), parked);
    EXPECT_GT(glm::dot(car.object().forward(), facing), 0.9999f);
    EXPECT_EQ(car.CurrNodeID, 0);
}

// The threshold is a squared distance: at ReachDistance 1 a node 1 unit away
// is reached and one 1.01 away is not; at 4 the radius is 2, so 1.99 is
// reached and 2.5 (inside 4 units) is not. A reached node costs the frame:
// the index moves on and the vehicle stays put.
TEST(TrafficPath, ReachIsTestedOnTheSquaredDistance) {
    struct Case {
        float reachDistance, away;
        bool reached;
    };
    const Case cases[] = {{1, 1.0f, true}, {1, 1.01f, false}, {4, 1.99f, true}, {4, 2.5f, false}, {4, 2.01f, false}};
    for (const Case& c : cases) {
        World w("Reach");
        w.frames(1);  // the scene's first frame, 30 units off
        Traffic& car = w.part<Traffic>("Car");
        car.ReachDistance = c.reachDistance;
        car.object().setPosition(vec3(0, 0, -c.away));
        w.frames(1);
        const std::string what = "ReachDistance " + std::to_string(c.reachDistance) + ", " + std::to_string(c.away) + " away";
        EXPECT_EQ(car.CurrNodeID, c.reached ? 1 : 0) << what;
        if (c.reached) {
            EXPECT_EQ(car.object().position(), vec3(0, 0, -c.away)) << what << ": moved on the frame it reached";
        } else {
            EXPECT_GT(car.object().position().z, -c.away + 0.05f) << what << ": did not drive on";
        }
    }
}

// Paused, a follower neither moves nor turns, but one standing on its node
// still heads on to the next: the reach test does not use the frame time.
TEST(TrafficPath, PausedItFreezesButStillStepsItsIndex) {
    World w("Traffic");
    Traffic& driving = w.part<Traffic>("CarHill");
    Traffic& onNode = w.part<Traffic>("CarFour");  // starts on node 0
    w.frames(10);
    ASSERT_EQ(onNode.CurrNodeID, 1);
    onNode.object().setPosition(vec3(10, 0, 60));  // onto node 1
    const vec3 at = driving.object().position();
    const quat facing = driving.object().rotation();
    w.pause(true);
    w.frames(1);
    EXPECT_EQ(onNode.CurrNodeID, 2) << "the index stepped on while paused";
    w.frames(120);
    EXPECT_LT(glm::distance(driving.object().position(), at), 1e-5f);
    EXPECT_TRUE(sameRotation(driving.object().rotation(), facing));
    EXPECT_LT(glm::distance(onNode.object().position(), vec3(10, 0, 60)), 1e-5f);
    EXPECT_EQ(onNode.CurrNodeID, 2) << "away from node 2 nothing more happens";
    w.pause(false);
    w.frames(10);
    EXPECT_GT(onNode.object().position().x, 10.5f);
}

// A node above the last one: the follower climbs straight toward it and
// pitches its nose up to the slope (6 up over 20 along: about 16.7 degrees).
TEST(TrafficPath, ClimbsTowardAHigherNodeNoseUp) {
    World w("Traffic");
    Traffic& car = w.part<Traffic>("CarHill");
    w.frames(15);  // node 0 reached at once, then on the way to node 1
    ASSERT_EQ(car.CurrNodeID, 1);
    const vec3 p = car.object().position();
    EXPECT_GT(p.y, 0.5f);
    EXPECT_NEAR(p.y / p.x, 6.0f / 20.0f, 1e-3f) << "straight along the slope";
    w.seconds(1);
    const vec3 nose = car.object().forward();
    EXPECT_NEAR(std::asin(nose.y) * 180.0f / 3.14159265f, std::atan(6.0f / 20.0f) * 180.0f / 3.14159265f, 1.0f);
}

// The turn is `rot` times the frame time of the way to the heading: a
// follower facing 90 degrees off its next node turns rot x dt x 90 degrees in
// one frame (all of it once that share reaches 1), whatever the frame rate.
TEST(TrafficPath, TurnsItsShareOfTheWayPerSecondNotPerFrame) {
    struct Case {
        float rot;
        double dt;
        float degrees;
    };
    const Case cases[] = {{3, 1.0 / 60, 4.5f}, {3, 1.0 / 30, 9.0f}, {30, 1.0 / 60, 45.0f}, {120, 1.0 / 60, 90.0f}};
    for (const Case& c : cases) {
        World w("Traffic");
        Traffic& car = w.part<Traffic>("CarTwo");
        w.frames(1);  // on node 0: it heads on for node 1, along +x
        ASSERT_EQ(car.CurrNodeID, 1);
        car.rot = c.rot;
        car.object().setRotation(lookRotation(vec3(0, 0, 1), vec3(0, 1, 0)));
        w.h.engine->frame(c.dt);
        const vec3 f = car.object().forward();
        const float turned = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
        EXPECT_NEAR(turned, c.degrees, 0.05f) << "rot " << c.rot << " at " << 1.0 / c.dt << " fps";
    }
}

// No path, a path without nodes, an empty node: the follower stays put,
// unturned, on the same index.
TEST(TrafficPath, ABrokenPathLeavesTheVehicleWhereItIs) {
    World w("Traffic");
    for (const char* name : {"CarNoPath", "CarEmptyPath", "CarHole"}) {
        Traffic& car = w.part<Traffic>(name);
        const vec3 at = car.object().position();
        w.frames(30);
        EXPECT_EQ(car.object().position(), at) << name;
        EXPECT_EQ(car.object().rotation(), quat(1, 0, 0, 0)) << name;
        EXPECT_EQ(car.CurrNodeID, 0) << name;
    }
}

}  // namespace
}  // namespace ch::test
