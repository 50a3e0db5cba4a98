// The physics ground is the ground that is drawn: terrain heightfield and road mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/Engine.h"
#include "core/mesh/MeshData.h"
#include "core/render/Road.h"
#include "core/render/Terrain.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

float groundUnder(BulletPhysicsWorld& w, float x, float z) {
    btVector3 p, n;
    btScalar f;
    if (!w.raycastSolid(btVector3(x, 500, z), btVector3(x, -500, z), nullptr, p, n, f)) return -1e9f;
    return p.y();
}

TEST(GroundCollision, WheelsMeetTheTerrainAndTheRoadWhereTheyAreDrawn) {
    test::Track t;
    t.drive(1);
    t.h.frames(1);
    auto& world = *BulletPhysicsWorld::current();
    const Terrain& terrain = *t.obj("Ground").get<Terrain>();
    const Road& road = *t.obj("Circuit").get<Road>();
    const auto centre = road.worldCentreLine();
    int onHills = 0;
    // Off the road: the heightfield, facet for facet (odd spots, not grid points).
    for (int i = 0; i < 400; ++i) {
        const float x = -600.0f + 1500.0f * float((i * 37) % 400) / 400.0f + 0.37f;
        const float z = -500.0f + 2000.0f * float((i * 91) % 400) / 400.0f + 0.61f;
        if (mesh::distanceToPolylineXZ(centre, vec3(x, 0, z), nullptr, true) < road.width) continue;
        const float drawn = terrain.heightAt(x, z);
        EXPECT_NEAR(groundUnder(world, x, z), drawn, 0.02f) << x << ", " << z;
        onHills += std::abs(drawn) > 1.0f ? 1 : 0;
    }
    EXPECT_GT(onHills, 100);  // the samples were on real slopes, not only the flats
    // On the road: its surface.
    for (const vec3& p : {vec3(0, 0, 500), vec3(300, 0, 200), vec3(150, 0, 1250)})
        EXPECT_NEAR(groundUnder(world, p.x, p.z), 0.0f, 0.05f);
}

// A road's rays go through its grid instead of Bullet's BVH walk: the very
// same hit (object, fraction, point, normal, to the last bit) for every kind
// of ray, or the trucks would drive differently.
TEST(GroundCollision, RoadRaysFindExactlyWhatBulletsOwnWalkFinds) {
    auto xyz = [](const btVector3& v) { return std::array<float, 3>{v.x(), v.y(), v.z()}; };
    test::Track t;
    t.drive(1);
    t.h.frames(1);
    auto& world = *BulletPhysicsWorld::current();
    struct Walked : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return obj->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    struct Case {
        const char* name;
        vec3 start, along;  // from a point on the road's centre line, `across` to its right
        float across;
    };
    const Case cases[] = {
        {"a wheel's ray, straight down", {0, 1.0f, 0}, {0, -1.2f, 0}, 0},
        {"a leaning truck's wheel", {0.3f, 1.0f, 0.2f}, {0.25f, -1.2f, -0.15f}, 2.5f},
        {"over the lane edge and shoulder", {0, 1.0f, 0}, {0, -1.6f, 0}, 5.6f},
        {"out at the shoulder's foot", {0.1f, 1.0f, 0}, {0.05f, -2.5f, 0}, 6.9f},
        {"long and steep, across many cells", {-12, 30, -9}, {24, -60, 18}, 0},
        {"grazing, nearly flat", {-20, 0.3f, 0}, {40, -0.35f, 1}, 0},
        {"from below", {0, -1.0f, 0}, {0, 2.0f, 0}, 1.0f},
    };
    const auto centre = t.obj("Circuit").get<Road>()->worldCentreLine();
    int onRoad = 0, elsewhere = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i + 1 < centre.size(); i += 3) {
            const vec3 dir = glm::normalize(centre[i + 1] - centre[i]);
            const vec3 right(dir.z, 0, -dir.x);
            const vec3 a = centre[i] + right * c.across + c.start + right * 0.013f * float(i % 7);
            const btVector3 from = toBt(a), to = toBt(a + c.along);
            btVector3 p, n;
            btScalar f = -1;
            const btCollisionObject* hit = world.raycastSolid(from, to, nullptr, p, n, f);
            Walked walked(from, to);
            world.dynamics().rayTest(from, to, walked);
            ASSERT_EQ(hit, walked.m_collisionObject) << "ray " << i;
            if (!hit) continue;
            EXPECT_EQ(f, walked.m_closestHitFraction) << "ray " << i;
            EXPECT_EQ(xyz(p), xyz(walked.m_hitPointWorld)) << "ray " << i;
            EXPECT_EQ(xyz(n), xyz(walked.m_hitNormalWorld.normalized())) << "ray " << i;
            (hit->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ? onRoad : elsewhere)++;
        }
    }
    // Both kinds were compared: hits on the road, and rays it let through to the terrain.
    EXPECT_GT(onRoad, 500);
    EXPECT_GT(elsewhere, 50);
}

// A truck sent to NaN or infinity (a broken script, a runaway body) reads
// the ground's edge or no ground at all: the game goes on, nothing reads
// memory past a grid.
TEST(GroundCollision, ATruckAtNaNOrInfinityCrashesNothing) {
    test::Track t;
    t.drive(1);
    t.h.frames(1);
    auto& world = *BulletPhysicsWorld::current();
    const Terrain& terrain = *t.obj("Ground").get<Terrain>();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float v : {nan, inf, -inf, 1e30f, -3e9f}) {
        SCOPED_TRACE(v);
        // Far but finite reads the edge; NaN and infinity carry through the transform.
        const float h = terrain.heightAt(v, v);
        if (std::isfinite(v)) EXPECT_TRUE(std::isfinite(h)) << h;
        btVector3 p, n;
        btScalar f;
        EXPECT_EQ(world.raycastSolid(btVector3(v, 500, v), btVector3(v, -500, v), nullptr, p, n, f), nullptr);
        t.obj("OilTanker1").setPosition(vec3(v, 0.1f, 0));
        t.h.frames(10);
    }
}

// Ground made after the scene loaded (a spawned prefab, a script's object)
// collides from the next step, as a root or under an object already there.
TEST(GroundCollision, TerrainAndRoadMadeAfterTheLoadCollideAtOnce) {
    test::Track t;
    t.drive(1);
    t.h.frames(1);
    auto& world = *BulletPhysicsWorld::current();
    struct Case {
        const char* name;
        bool road, underExisting;
        vec3 at;
        float top;
    };
    const Case cases[] = {
        {"terrain as a new root", false, false, vec3(-420, 0, 600), 30.0f},
        {"terrain under an object", false, true, vec3(-420, 0, 700), 31.0f},
        {"road as a new root", true, false, vec3(-420, 0, 800), 20.0f},
        {"road under an object", true, true, vec3(-420, 0, 900), 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(groundUnder(world, c.at.x, c.at.z), 15.0f) << "nothing that high there yet";
        Object* o = c.underExisting ? t.obj("Block").createChild("Late")
                                    : t.h.engine->scene().addRoot(std::make_unique<Object>("Late"));
        o->setPosition(c.at);
        if (c.road) {
            auto* r = o->add<Road>();
            r->points = {{0, c.top, -20}, {0, c.top, 20}};
            r->width = 8;
        } else {
            auto* g = o->add<Terrain>();
            g->size = {40, 40};
            g->resolution = 4;
            g->amplitude = 0;
            g->rimHeight = 0;
            g->baseHeight = c.top;
        }
        t.h.frames(1);
        EXPECT_NEAR(groundUnder(world, c.at.x, c.at.z), c.top, 0.05f);
    }
}

TEST(GroundCollision, TheFixedBlockStopsATruckDrivenAtIt) {
    test::Track t;
    VehicleController& v = t.drive(1);
    Object& block = t.obj("Block");
    block.setPosition(vec3(0, 1, 40));  // moved into the lane by a script
    t.seconds(0.5);
    t.hold("gas", true);
    t.seconds(10);
    // The truck's nose (4.4 m ahead of its origin) is pressed against the block's face at z = 38.
    EXPECT_LT(v.object().position().z, 38.0f - 4.0f);
    EXPECT_GT(v.object().position().z, 38.0f - 5.5f);
}

}  // namespace
}  // namespace ch
