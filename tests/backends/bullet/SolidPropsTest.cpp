// Trees, fences and posts stop the truck's body; only the ground carries its
// wheels; props switched off or moved away let it by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/Scene.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/CylinderCollider.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

constexpr float kNose = 4.35f;            // Truck1's front, ahead of its origin
constexpr float kPropZ = kNose + 15.0f;   // 15 m before the truck

Object& addProp(test::Track& t, const std::string& name, vec3 at, Object* parent = nullptr) {
    Object* o = parent ? parent->createChild(name)
                       : t.h.engine->scene().addRoot(std::make_unique<Object>(name));
    o->setPosition(at);
    return *o;
}

CylinderCollider& addTrunk(Object& o) {
    auto* c = o.add<CylinderCollider>();
    c->radius = 0.25f;
    c->height = 2.4f;
    c->center = vec3(0, 1.2f, 0);
    return *c;
}

BoxCollider& addBox(Object& o, vec3 size) {
    auto* c = o.add<BoxCollider>();
    c->size = size;
    c->center = vec3(0, size.y * 0.5f, 0);
    return *c;
}

TEST(SolidProps, ATruckWithTheGasHeldStopsAtAPropAndNeverPassesIt) {
    struct Case {
        const char* name;
        void (*place)(test::Track&);  // before the gas, with a step between to let it settle
        void (*then)(test::Track&);
        bool blocks;
    };
    const Case cases[] = {
        {"a tree", [](test::Track& t) { addTrunk(addProp(t, "Pine", vec3(0, 0, kPropZ))); }, nullptr, true},
        {"a fence across the road",
         [](test::Track& t) { addBox(addProp(t, "Fence", vec3(0, 0, kPropZ)), vec3(4.16f, 1.3f, 0.16f)); }, nullptr,
         true},
        {"a tree switched off",
         [](test::Track& t) { addTrunk(addProp(t, "Pine", vec3(0, 0, kPropZ))); },
         [](test::Track& t) { t.obj("Pine").setActive(false); }, false},
        {"a tree whose copse is moved into the lane",
         [](test::Track& t) { addTrunk(addProp(t, "Pine", vec3(40, 0, kPropZ), &addProp(t, "Copse", vec3(40, 0, 0)))); },
         [](test::Track& t) { t.obj("Copse").setPosition(vec3(0, 0, 0)); }, true},
        {"a tree moved out of the lane",
         [](test::Track& t) { addTrunk(addProp(t, "Pine", vec3(0, 0, kPropZ))); },
         [](test::Track& t) { t.obj("Pine").setPosition(vec3(9, 0, kPropZ)); }, false},
        {"a low box under the left wheels, which roll through it",
         [](test::Track& t) {
             addBox(addProp(t, "Kerb", vec3(-1.0f, 0, kPropZ)), vec3(0.6f, 0.3f, 3.0f));
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Track t;
        VehicleController& v = t.drive(1);
        c.place(t);
        t.seconds(1);
        if (c.then) {
            c.then(t);
            t.h.frames(1);
        }
        Object& truck = v.object();
        ASSERT_NEAR(truck.position().z, 0.0f, 0.1f);
        t.hold("gas", true);
        float furthest = -1e9f, highest = -1e9f;
        t.until(
            [&] {
                furthest = std::max(furthest, truck.position().z + kNose);
                highest = std::max(highest, truck.position().y);
                return false;
            },
            10);
        if (c.blocks) {
            EXPECT_LT(furthest, kPropZ + 0.3f);  // never through it
            EXPECT_GT(furthest, kPropZ - 1.5f);  // it drove up to it
            EXPECT_LT(v.speedKmh(), 3.0f);
        } else {
            EXPECT_GT(furthest, kPropZ + 30.0f);
            EXPECT_LT(highest, 0.1f);  // no wheel stood on it
        }
    }
}

float hitHeight(BulletPhysicsWorld& w, vec3 above, RayHits hits) {
    btVector3 p, n;
    btScalar f;
    if (!w.raycastSolid(toBt(above), toBt(above - vec3(0, 600, 0)), nullptr, p, n, f, nullptr, hits)) return -1e9f;
    return p.y();
}

// Rays down onto props from above and across a trunk, off the road.
TEST(SolidProps, WheelRaysSeeOnlyTheGroundAndOtherRaysSeeEveryProp) {
    test::Track t;
    t.drive(1);
    t.h.frames(1);
    auto& w = *BulletPhysicsWorld::current();
    auto ground = [&](float x, float z) { return hitHeight(w, vec3(x, 300, z), RayHits::Ground); };
    ASSERT_GT(ground(-30, 20), -100.0f);
    auto solid = [&](float x, float z) { return hitHeight(w, vec3(x, 300, z), RayHits::Solid); };
    Object& fence = addProp(t, "Fence", vec3(-20, ground(-20, 40), 40));
    addBox(fence, vec3(4.16f, 1.3f, 0.16f));
    Object& ramp = addProp(t, "Ramp", vec3(-20, ground(-20, 60), 60));
    addBox(ramp, vec3(4, 0.5f, 4)).ground = true;
    std::vector<Object*> row;  // trunks close together, sharing a patch of the map
    for (int i = 0; i < 4; ++i) {
        const float z = 20.0f + 5.0f * float(i);
        row.push_back(&addProp(t, "Pine" + std::to_string(i), vec3(-30, ground(-30, z), z)));
        addTrunk(*row.back());
    }
    t.h.frames(1);
    const vec3 f = fence.position(), r = ramp.position();
    EXPECT_NEAR(solid(f.x, f.z), f.y + 1.3f, 0.01f);
    EXPECT_NEAR(ground(f.x, f.z), f.y, 0.05f);  // the slope under its 16 cm
    EXPECT_NEAR(ground(r.x, r.z), r.y + 0.5f, 0.01f);
    for (Object* pine : row) {
        const vec3 p = pine->position();
        EXPECT_NEAR(solid(p.x + 0.1f, p.z), p.y + 2.4f, 0.01f);
        EXPECT_NEAR(ground(p.x + 0.1f, p.z), p.y, 0.05f);
    }
    // A level ray meets the trunk's round side, a radius from its axis.
    const vec3 side = row[1]->position() + vec3(0, 1.0f, 0);
    btVector3 hit, normal;
    btScalar fraction;
    ASSERT_TRUE(w.raycastSolid(toBt(side + vec3(-5, 0, 0.15f)), toBt(side + vec3(5, 0, 0.15f)), nullptr, hit, normal,
                               fraction));
    EXPECT_NEAR(hit.x(), side.x - std::sqrt(0.25f * 0.25f - 0.15f * 0.15f), 0.01f);

    // Switched off, on again and moved, props trade places in the patch's
    // shared shape: every ray still finds what is there now.
    auto standing = [&](vec3 at) { return solid(at.x + 0.1f, at.z) > ground(at.x + 0.1f, at.z) + 1.0f; };
    row[0]->setActive(false);
    t.h.frames(1);
    EXPECT_FALSE(standing(row[0]->position()));
    row[0]->setActive(true);
    t.h.frames(1);
    const vec3 was = row[3]->position();
    row[3]->setPosition(was + vec3(0, 0, 2));
    t.h.frames(1);
    for (Object* pine : row) EXPECT_TRUE(standing(pine->position())) << pine->name();
    EXPECT_FALSE(standing(was));
}

}  // namespace
}  // namespace ch
