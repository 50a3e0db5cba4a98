// The highland's roads as a driver meets them: one network (from any road
// every other can be reached through the junctions), no road lying over
// another, and every level's route on a road or junction surface from the
// start, which faces along it, to the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/Outline.h"
#include "engine/EngineHarness.h"
#include "game/levelsetup/StartPlacement.h"
#include "core/mesh/MeshData.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/vehicle/Route.h"

namespace ch::test {
namespace {

constexpr float kJunctionZone = 8.0f; // m past two roads' half widths from their junction where they may come close
constexpr float kStep = 2.0f;         // m between the points looked at along a line

// Depth first: an object's own components come before those of its children, and derived types
// match too. Results are appended to whatever `out` already holds.
template <class T>
void collect(Object& o, std::vector<T*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& k : o.children()) collect(*k, out);
}

// Points every `step` metres along a polyline, in xz with its heights.
std::vector<vec3> along(const std::vector<vec3>& line, float step) {
    std::vector<vec3> out;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const float len = glm::length(vec2(line[i + 1].x - line[i].x, line[i + 1].z - line[i].z));
        // Rounding up keeps the spacing within `step`: a 5 m leg at step 2 gives n = 3, with
        // points at 0, 1.67 and 3.33 m. The leg's end is left to the next leg, and a leg of no
        // length still gives its start.
        const int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 0; k < n; ++k) out.push_back(glm::mix(line[i], line[i + 1], float(k) / float(n)));
    }
    if (!line.empty()) out.push_back(line.back());
    return out;
}

// lines[k] is the centre line of roads[k], so the two must be filled in the same order. The
// pointers refer to the harness's scene and must not outlive it.
struct Network {
    std::vector<Road*> roads;
    std::vector<RoadJunction*> junctions;
    std::vector<std::vector<vec3>> lines;
    std::vector<std::vector<vec3>> outlines;
    // Counts the shoulder, with a negative width taken as none; onSurface leaves shoulders out, so
    // a route running on one fails.
    float half(size_t r) const { return roads[r]->width * 0.5f + std::max(roads[r]->shoulderWidth, 0.0f); }
    size_t index(const Object* o) const {
        for (size_t r = 0; r < roads.size(); ++r)
            if (&roads[r]->object() == o) return r;
        // One past the last road means no match; meetings never takes it for a or b, which are
        // both valid indices.
        return roads.size();
    }
    // Where a junction joins both roads.
    std::vector<vec3> meetings(size_t a, size_t b) const {
        std::vector<vec3> out;
        for (const RoadJunction* j : junctions) {
            bool hasA = false, hasB = false;
            for (const auto& r : j->roads) {
                hasA = hasA || index(r.get()) == a;
                hasB = hasB || index(r.get()) == b;
            }
            if (hasA && hasB) out.push_back(j->object().position());
        }
        return out;
    }
    bool onSurface(const vec3& p) const {
        for (size_t k = 0; k < roads.size(); ++k)
            if (mesh::distanceToPolylineXZ(lines[k], p) <= roads[k]->width * 0.5f) return true;
        for (const auto& o : outlines)
            if (insideXZ(o, p)) return true;
        return false;
    }
};

Network networkOf(EngineHarness& h) {
    Network n;
    collect(*h.find("Map"), n.roads);
    collect(*h.find("Map"), n.junctions);
    for (Road* r : n.roads) n.lines.push_back(r->worldCentreLine());
    for (RoadJunction* j : n.junctions) n.outlines.push_back(j->worldOutline());
    return n;
}

class RoadNetwork : public ::testing::TestWithParam<const char*> {};

TEST_P(RoadNetwork, OneNetworkWithNoRoadOverAnotherButWhereTheyMeet) {
    EngineHarness h(gameContent(), GetParam());
    h.engine->start();
    const Network n = networkOf(h);
    ASSERT_GE(n.roads.size(), 2u);
    ASSERT_FALSE(n.junctions.empty());
    // Roads joined so far, as a forest: group[r] is another road of the same group, or r itself at
    // the group's root.
    std::vector<int> group(n.roads.size());
    for (size_t i = 0; i < group.size(); ++i) group[i] = int(i);
    const auto root = [&](int g) {
        while (group[size_t(g)] != g) g = group[size_t(g)];
        return g;
    };
    for (size_t a = 0; a < n.roads.size(); ++a)
        for (size_t b = a + 1; b < n.roads.size(); ++b) {
            const std::vector<vec3> meet = n.meetings(a, b);
            // Links root to root, so roads already joined to a come along: joining 0 to 1 sets
            // group[0] = 1, then joining 0 to 2 sets group[1] = 2, and all three have root 2.
            if (!meet.empty()) group[size_t(root(int(a)))] = root(int(b));
            const float reach = n.half(a) + n.half(b);
            for (const vec3& p : along(n.lines[a], kStep)) {
                // Edges that just touch pass, with a centimetre to spare. For half widths of 5 and
                // 4 m, centre lines nearer than 8.99 m are accepted only within 17 m of a junction
                // joining both roads; without such a junction they always fail.
                if (mesh::distanceToPolylineXZ(n.lines[b], p) >= reach - 0.01f) continue;
                const bool atJunction = std::any_of(meet.begin(), meet.end(), [&](const vec3& m) {
                    return glm::length(vec2(m.x - p.x, m.z - p.z)) < reach + kJunctionZone;
                });
                EXPECT_TRUE(atJunction) << n.roads[a]->object().name() << " lies over " << n.roads[b]->object().name()
                                        << " at " << p.x << ", " << p.z;
            }
        }
    // Only valid once every pair has been linked: the roads form one network exactly when all
    // share road 0's root.
    for (size_t r = 0; r < n.roads.size(); ++r)
        EXPECT_EQ(root(int(r)), root(0)) << n.roads[r]->object().name() << " joins no road of the network";
}

TEST_P(RoadNetwork, EveryRouteKeepsToARoadFromAStartFacingAlongIt) {
    EngineHarness h(gameContent(), GetParam());
    h.engine->start();
    const Network n = networkOf(h);
    for (int level = 1; level <= 10; ++level) {
        Object* world = h.find("Levels/Level" + std::to_string(level));
        ASSERT_NE(world, nullptr);
        SCOPED_TRACE(std::string(GetParam()) + " level " + std::to_string(level));
        std::vector<Route*> routes;
        collect(*world, routes);
        std::vector<StartPlacement*> placements;
        collect(*world, placements);
        ASSERT_EQ(placements.size(), 1u);
        // Moves the trucks to this level's start, so it must run before the truck's heading is
        // read below.
        placements[0]->start();
        for (const Route* r : routes) {
            const std::vector<vec3> pts = r->worldPoints();
            // Looks between the route's points too, so a leg cutting a corner off the road is
            // caught.
            for (const vec3& p : along(pts, kStep))
                EXPECT_TRUE(n.onSurface(p)) << r->object().name() << " leaves the road at " << p.x << ", " << p.z;
        }
        // The truck that drives the level's first route faces the way it goes.
        const Object* truck = h.find("OilTanker1");
        const std::vector<vec3> pts = routes.front()->worldPoints();
        // The first point over 15 m from the start in a straight line gives the direction, so
        // short opening legs don't decide it; a route that stays nearer uses its last point.
        vec3 ahead = pts.back();
        for (const vec3& p : pts)
            if (glm::length(vec2(p.x - pts.front().x, p.z - pts.front().z)) > 15.0f) {
                ahead = p;
                break;
            }
        const vec2 way = glm::normalize(vec2(ahead.x - pts.front().x, ahead.z - pts.front().z));
        const vec2 faces = glm::normalize(vec2(truck->forward().x, truck->forward().z));
        // The dot product keeps its sign, so facing backwards fails. The limit is about 0.906: 20
        // degrees off gives 0.940 and passes, 30 gives 0.866 and fails.
        EXPECT_GT(glm::dot(way, faces), std::cos(glm::radians(25.0f))) << "the start faces away from the route";
    }
}

// The scene name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BothModes, RoadNetwork, ::testing::Values("Environment", "Environment2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ch::test
