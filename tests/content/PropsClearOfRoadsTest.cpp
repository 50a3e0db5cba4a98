// Everything solid standing in the highland and in the level worlds keeps out
// of the lanes: its collider's footprint stays clear of every road's centre
// line by the road's half width and shoulder, and of every level's route, so
// no truck on a road or on its autopilot meets a wall; and it stands on the
// ground, neither floating nor sunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/CylinderCollider.h"
#include "core/physics/TriggerVolume.h"
#include "core/render/Road.h"
#include "core/render/Terrain.h"
#include "core/vehicle/Route.h"

namespace ch::test {
namespace {

// A truck's half width and a little: how near a route's lane line a solid may stand.
constexpr float kRouteClearance = 1.6f;
constexpr float kGroundTolerance = 0.3f;

template <class T>
void collect(Object& o, std::vector<T*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& k : o.children()) collect(*k, out);
}

// A collider's footprint on the ground: its box seen from above.
struct Footprint {
    vec2 centre, axisX, axisZ, half;
    float base;
    vec2 local(const vec2& p) const { return {glm::dot(p - centre, axisX), glm::dot(p - centre, axisZ)}; }
};

Footprint footprintOf(const BoxCollider& box) {
    vec3 c, half;
    quat q;
    box.worldBox(c, q, half);
    const vec3 x = q * vec3(1, 0, 0), z = q * vec3(0, 0, 1);
    Footprint f;
    f.centre = vec2(c.x, c.z);
    f.axisX = glm::normalize(vec2(x.x, x.z));
    f.axisZ = glm::normalize(vec2(z.x, z.z));
    f.half = vec2(half.x, half.z);
    f.base = c.y - half.y;
    return f;
}

// A trunk or a post: the square round its circle, turned with it.
Footprint footprintOf(const CylinderCollider& cyl) {
    vec3 c;
    quat q;
    float r = 0, halfHeight = 0;
    cyl.worldCylinder(c, q, r, halfHeight);
    const vec3 x = q * vec3(1, 0, 0), z = q * vec3(0, 0, 1);
    Footprint f;
    f.centre = vec2(c.x, c.z);
    f.axisX = glm::normalize(vec2(x.x, x.z));
    f.axisZ = glm::normalize(vec2(z.x, z.z));
    f.half = vec2(r, r);
    f.base = c.y - halfHeight;
    return f;
}

float pointToSegment(const vec2& p, const vec2& a, const vec2& b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// How far a line runs from the footprint (0 when it crosses it), in the box's own frame.
float lineToFootprint(const std::vector<vec3>& line, const Footprint& f) {
    float best = 1e9f;
    const vec2 h = f.half;
    const vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    auto outside = [&](const vec2& p) {
        const vec2 d = glm::max(glm::abs(p) - h, vec2(0.0f));
        return glm::length(d);
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const vec2 a = f.local(vec2(line[i].x, line[i].z)), b = f.local(vec2(line[i + 1].x, line[i + 1].z));
        float d = std::min(outside(a), outside(b));
        for (const vec2& c : corners) d = std::min(d, pointToSegment(c, a, b));
        // A segment passing through the box with both ends outside it.
        for (int k = 0; k < 4 && d > 0; ++k) {
            const vec2 p = corners[k], q = corners[(k + 1) % 4];
            const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const float d2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            const float d3 = (q.x - p.x) * (a.y - p.y) - (q.y - p.y) * (a.x - p.x);
            const float d4 = (q.x - p.x) * (b.y - p.y) - (q.y - p.y) * (b.x - p.x);
            if (d1 * d2 < 0 && d3 * d4 < 0) d = 0;
        }
        best = std::min(best, d);
    }
    return best;
}

std::string pathOf(const Object& o) {
    std::string p = o.name();
    for (const Object* u = o.parent(); u; u = u->parent()) p = u->name() + "/" + p;
    return p;
}

struct Solid {
    Footprint footprint;
    std::string where;
};

class PropsClearOfRoads : public ::testing::TestWithParam<const char*> {};

TEST_P(PropsClearOfRoads, SolidsStandOnTheGroundOutOfEveryLaneAndRoute) {
    EngineHarness h(gameContent(), GetParam());
    h.engine->start();
    Object* map = h.find("Map");
    ASSERT_NE(map, nullptr);
    std::vector<Road*> roads;
    std::vector<Terrain*> terrains;
    collect(*map, roads);
    collect(*map, terrains);
    ASSERT_FALSE(roads.empty());
    ASSERT_EQ(terrains.size(), 1u);

    // What stands in the highland, and each level's own props.
    std::vector<BoxCollider*> boxes;
    std::vector<CylinderCollider*> cylinders;
    collect(*map, boxes);
    collect(*map, cylinders);
    std::vector<Route*> routes;
    for (int n = 1; n <= 10; ++n) {
        const std::string world = "Levels/Level" + std::to_string(n);
        Object* level = h.find(world);
        ASSERT_NE(level, nullptr) << world;
        collect(*level, routes);
        if (Object* props = h.find(world + "/Level")) {
            collect(*props, boxes);
            collect(*props, cylinders);
        }
    }
    std::vector<Solid> solids;
    // Triggers are not solid, and traffic moves along the lanes it is made for.
    for (BoxCollider* b : boxes) {
        const std::string where = pathOf(b->object());
        if (!dynamic_cast<TriggerVolume*>(b) && where.find("/Traffic/") == std::string::npos)
            solids.push_back({footprintOf(*b), where});
    }
    for (CylinderCollider* c : cylinders) solids.push_back({footprintOf(*c), pathOf(c->object())});
    ASSERT_GT(solids.size(), 20u);

    for (const Solid& s : solids) {
        SCOPED_TRACE(s.where);
        const Footprint& f = s.footprint;
        for (const Road* r : roads) {
            const float need = r->width * 0.5f + r->shoulderWidth;
            const float d = lineToFootprint(r->worldCentreLine(), f);
            EXPECT_GE(d, need) << "stands on " << r->object().name() << " at " << f.centre.x << ", " << f.centre.y;
        }
        for (const Route* r : routes) {
            const float d = lineToFootprint(r->worldPoints(), f);
            EXPECT_GE(d, kRouteClearance) << "stands on " << pathOf(r->object()) << " at " << f.centre.x << ", "
                                          << f.centre.y;
        }
        // On the ground as the generator stands things: on the lowest ground
        // under the footprint, or on the ground at its middle when turned to
        // follow a slope (a bay along its spur).
        float lowest = 1e9f;
        for (float i : {-1.0f, 0.0f, 1.0f})
            for (float j : {-1.0f, 0.0f, 1.0f}) {
                const vec2 p = f.centre + f.axisX * (i * f.half.x) + f.axisZ * (j * f.half.y);
                lowest = std::min(lowest, terrains[0]->heightAt(p.x, p.y));
            }
        const float middle = terrains[0]->heightAt(f.centre.x, f.centre.y);
        const float off = std::min(std::abs(f.base - lowest), std::abs(f.base - middle));
        EXPECT_LE(off, kGroundTolerance) << "base " << f.base << " off the ground (lowest " << lowest << ", middle "
                                         << middle << ") at " << f.centre.x << ", " << f.centre.y;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, PropsClearOfRoads, ::testing::Values("Environment", "Environment2"));

}  // namespace
}  // namespace ch::test
