// Where roads meet: the ribbons end at their setbacks and the junction's
// patch fills the space between them, so there is road under every point of
// the roads as laid out, no two surfaces lie over one another, there is no
// step at a seam, and a truck crosses without a bump. The fixture is
// tests/fixtures/junction (a crossroads and a T junction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/mesh/MeshData.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/render/RoadNetwork.h"
#include "core/render/Terrain.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"

namespace ch {
namespace {

constexpr float kPi = 3.14159265f;

std::string junctionContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/junction"; }

// The surfaces over (x, z): one height per triangle of the meshes whose
// shadow from above holds the point (vertical faces hold none).
std::vector<float> surfacesAt(const std::vector<const MeshData*>& meshes, float x, float z) {
    std::vector<float> out;
    for (const MeshData* m : meshes)
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const vec3 &a = m->positions[m->indices[i]], &b = m->positions[m->indices[i + 1]],
                       &c = m->positions[m->indices[i + 2]];
            const float den = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(den) < 1e-6f) continue;
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / den;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / den;
            if (u <= 0 || v <= 0 || u + v >= 1) continue;
            out.push_back(u * a.y + v * b.y + (1 - u - v) * c.y);
        }
    return out;
}

// Points on the asphalt of a road as if it ran up to the node: from the
// node out to `length`, short of its edges by 5 cm.
template <class Fn>
void overRoad(const vec3& node, const vec3& dir, float width, float length, Fn fn) {
    const vec3 left(-dir.z, 0, dir.x);
    for (float s = 0.031f; s < length; s += 0.43f)
        for (float l = -0.5f * width + 0.05f; l < 0.5f * width - 0.05f; l += 0.37f) fn(node + dir * s + left * l);
}

// Roads from a node at the given headings, ended where planJunction says,
// with the patch between: road everywhere on them, nothing laid twice, no
// step at a seam, for the shapes a road network has.
TEST(RoadJunction, PlannedEndsAndThePatchCoverTheRoadsOnceWithoutSteps) {
    struct Case {
        const char* name;
        std::vector<float> headings;  // degrees
        std::vector<float> widths;
        float slope;  // rise along x: the ends meet the patch at different heights
    };
    const Case cases[] = {
        {"a T junction", {0, 90, 180}, {8, 8, 8}, 0},
        {"a crossroads", {0, 90, 180, 270}, {8, 8, 8, 8}, 0},
        {"a Y", {90, 210, 330}, {8, 8, 8}, 0},
        {"a crossing at 35 degrees", {0, 35, 180, 215}, {8, 7, 8, 7}, 0},
        {"a lane joining a wide road at 30 degrees", {0, 30, 180}, {10, 6, 10}, 0},
        {"five ways", {10, 82, 154, 226, 298}, {8, 8, 8, 8, 8}, 0},
        {"a crossroads on a slope", {0, 90, 180, 270}, {8, 6, 8, 6}, 0.05f},
    };
    const float shoulder = 1.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vec3 node(3, 0, -2);
        auto heightAt = [&](const vec3& p) { return node.y + c.slope * (p.x - node.x); };
        std::vector<NodeRoad> roads;
        std::vector<vec3> dirs;
        for (size_t i = 0; i < c.headings.size(); ++i) {
            const float a = c.headings[i] * kPi / 180.0f;
            dirs.emplace_back(std::cos(a), 0, std::sin(a));
            NodeRoad r;
            for (float s : {0.0f, 40.0f, 90.0f}) {
                vec3 p = node + dirs.back() * s;
                p.y = heightAt(p);
                r.line.push_back(p);
            }
            r.width = c.widths[i];
            r.shoulderWidth = shoulder;
            roads.push_back(r);
        }
        const JunctionPlan plan = planJunction(roads);
        ASSERT_EQ(plan.setbacks.size(), roads.size());
        std::vector<MeshData> ribbons;
        for (size_t i = 0; i < roads.size(); ++i)
            ribbons.push_back(mesh::roadRibbon(lineFrom(roads[i].line, plan.setbacks[i]), roads[i].width, shoulder,
                                               Road::kShoulderDrop));
        const JunctionPatch patch = junctionPatch(plan.arms, vec4(1), vec4(1));
        ASSERT_FALSE(patch.mesh.empty());
        std::vector<const MeshData*> all{&patch.mesh};
        for (const MeshData& r : ribbons) all.push_back(&r);

        float reach = 0;
        for (float s : plan.setbacks) reach = std::max(reach, s);
        int gaps = 0, overlaps = 0, steps = 0;
        for (size_t i = 0; i < roads.size(); ++i)
            overRoad(node, dirs[i], roads[i].width, plan.setbacks[i] + 12.0f, [&](const vec3& p) {
                const auto hits = surfacesAt(all, p.x, p.z);
                gaps += hits.empty() ? 1 : 0;
                // Level ground: every surface at the roads' height.
                if (c.slope == 0 && !hits.empty() && std::abs(hits[0]) > 0.02f) ++steps;
            });
        for (float x = -reach - 15; x < reach + 15; x += 0.41f)
            for (float z = -reach - 15; z < reach + 15; z += 0.39f)
                overlaps += surfacesAt(all, node.x + x, node.z + z).size() > 1 ? 1 : 0;
        // Across each seam: the patch and the ribbon at the same height.
        for (size_t i = 0; i < roads.size(); ++i) {
            const JunctionArm& a = plan.arms[i];
            const vec3 left(-a.direction.z, 0, a.direction.x);
            for (float l = -0.45f * roads[i].width; l < 0.45f * roads[i].width; l += 0.5f) {
                const vec3 in = a.end + left * l - a.direction * 0.05f, out = a.end + left * l + a.direction * 0.05f;
                const auto hin = surfacesAt({&patch.mesh}, in.x, in.z), hout = surfacesAt({&ribbons[i]}, out.x, out.z);
                ASSERT_EQ(hin.size(), 1u);
                ASSERT_EQ(hout.size(), 1u);
                if (std::abs(hin[0] - hout[0]) > 0.02f) ++steps;
            }
        }
        EXPECT_EQ(gaps, 0) << "points of the roads with no road under them";
        EXPECT_EQ(overlaps, 0) << "points with two surfaces over them";
        EXPECT_EQ(steps, 0) << "points off the roads' own height";
    }
}

struct Junctions {
    test::EngineHarness h;
    explicit Junctions(const std::string& scene) : h(junctionContent(), scene, true) {
        h.engine->setPhysics(createBulletWorld());
        h.engine->start();
        h.frames(1);
    }
    Object& obj(const std::string& path) {
        Object* o = h.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
};

// The fixture as the game has it: a ray down anywhere on the roads (as if
// they ran to their nodes) or on a patch meets a road's or a junction's
// mesh at the road's height, never the terrain, and only one surface lies
// over any point, shoulders and caps' shoulders too.
TEST(RoadJunction, InTheGameEveryPointOfTheJunctionsIsRoadOnce) {
    Junctions j("JunctionsAbove");
    auto& world = *BulletPhysicsWorld::current();
    const char* roadNames[] = {"ApproachSouth", "NorthArm", "WestArm", "Link", "TeeNorth", "TeeSouth"};
    std::vector<MeshData> meshes;
    for (const char* n : roadNames) meshes.push_back(j.obj(std::string("JunctionRoads/") + n).get<Road>()->worldMesh());
    for (const char* n : {"Cross", "Tee"}) meshes.push_back(j.obj(std::string("JunctionRoads/") + n).get<RoadJunction>()->worldMesh());
    std::vector<const MeshData*> all;
    for (const MeshData& m : meshes) all.push_back(&m);

    for (const char* name : {"Cross", "Tee"}) {
        SCOPED_TRACE(name);
        const RoadJunction& junction = *j.obj(std::string("JunctionRoads/") + name).get<RoadJunction>();
        const vec3 node = junction.object().position();
        ASSERT_GE(junction.arms().size(), 3u);
        int missed = 0, overlaps = 0, rays = 0;
        for (const JunctionArm& a : junction.arms()) {
            // The arm's own road, run back to the node.
            const vec3 end = vec3(junction.object().worldMatrix() * vec4(a.end, 1));
            const float setback = glm::length(vec3(end.x - node.x, 0, end.z - node.z));
            overRoad(node, a.direction, a.width, setback + 8.0f, [&](const vec3& p) {
                btVector3 hit, normal;
                btScalar f;
                const btCollisionObject* o =
                    world.raycastSolid(btVector3(p.x, 20, p.z), btVector3(p.x, -20, p.z), nullptr, hit, normal, f);
                ++rays;
                if (!o || o->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE ||
                    std::abs(hit.y()) > 0.02f)
                    ++missed;
            });
        }
        for (float x = -30; x < 30; x += 0.41f)
            for (float z = -30; z < 30; z += 0.39f)
                overlaps += surfacesAt(all, node.x + x, node.z + z).size() > 1 ? 1 : 0;
        EXPECT_GT(rays, 500);
        EXPECT_EQ(missed, 0) << "rays on the roads that met the terrain or nothing";
        EXPECT_EQ(overlaps, 0) << "points with two surfaces over them";
    }
    // The ground levelled under the patches alone, with no margin: below
    // every point of them still.
    Terrain& ground = *j.obj("JunctionRoads/Ground").get<Terrain>();
    ground.roads = {Ref<Object>(&j.obj("JunctionRoads/Cross")), Ref<Object>(&j.obj("JunctionRoads/Tee"))};
    ground.roadMargin = 0;
    int above = 0, under = 0;
    for (const MeshData* whole : {all[all.size() - 2], all[all.size() - 1]}) {
        // The asphalt: the shoulders slope down into the ground, as a road's do.
        MeshData asphalt = *whole;
        asphalt.indices.clear();
        for (size_t i = 0; i + 2 < whole->indices.size(); i += 3)
            if (whole->uvs[whole->indices[i]].x >= 0)
                asphalt.indices.insert(asphalt.indices.end(), whole->indices.begin() + long(i),
                                       whole->indices.begin() + long(i) + 3);
        const MeshData* patch = &asphalt;
        vec3 lo, hi;
        patch->bounds(lo, hi);
        for (float x = lo.x; x < hi.x; x += 0.53f)
            for (float z = lo.z; z < hi.z; z += 0.47f) {
                const auto h = surfacesAt({patch}, x, z);
                if (h.empty()) continue;
                ++under;
                above += ground.heightAt(x, z) > h[0] - 0.05f ? 1 : 0;
            }
    }
    EXPECT_GT(under, 1000);
    EXPECT_EQ(above, 0) << "points of a patch with the ground through it";
}

// Straight on across the crossroads at 50 km/h on the autopilot: the body
// rises and falls no more than it does on the plain road before it (its
// height from frame to frame; the solver's velocity carries a steady lift
// the springs take back each step).
TEST(RoadJunction, ATruckCrossesTheCrossroadsWithoutABump) {
    Junctions j("Junctions");
    VehicleController& v = *j.obj("OilTanker1").get<VehicleController>();
    v.engageAutopilot(*j.obj("Straight").get<Route>());
    float plain = 0, crossing = 0, slowest = 1e9f, y = v.object().position().y;
    for (int f = 0; f < 60 * 90 && v.object().position().z < 40; ++f) {
        j.h.frames(1);
        const vec3 at = v.object().position();
        const float vy = std::abs(at.y - y) * 60.0f;
        y = at.y;
        if (at.z > -110 && at.z < -50) plain = std::max(plain, vy);
        if (at.z > -30 && at.z < 30) {  // the front wheels on the approach's end to the rear ones past the far seam
            crossing = std::max(crossing, vy);
            slowest = std::min(slowest, v.speedKmh());
        }
    }
    ASSERT_GT(v.object().position().z, 30.0f) << "the truck did not get across";
    EXPECT_GT(slowest, 45.0f) << "not crossed at speed";
    EXPECT_NEAR(v.object().position().x, 0.0f, 0.5f);
    EXPECT_LT(crossing, plain + 0.02f) << "on the plain road: " << plain << " m/s";
}

}  // namespace
}  // namespace ch
