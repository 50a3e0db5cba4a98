// The traffic of the two mode scenes as a level meets it. Every follower has
// a path of at least two nodes, each on a road; no path comes within 25 m of
// a level's start or finish, nor closer to the level's route than a truck and
// a bus side by side need (the autopilot, like a hurried player, does not
// give way); and every level has traffic, its own or the map's. A follower
// inside a level world counts for that level; one elsewhere for all ten.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Outline.h"
#include "engine/EngineHarness.h"
#include "game/levelsetup/StartPlacement.h"
#include "core/mesh/MeshData.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"
#include "core/vehicle/Route.h"
#include "game/world/Traffic.h"
#include "game/world/TrafficPaths.h"

namespace ch::test {
namespace {

constexpr float kRoadMargin = 1.0f;     // m past the road's half width
constexpr float kEndClearance = 25.0f;  // m from a start or finish
constexpr float kLaneClearance = 3.0f;  // m from a route: half a truck, half a bus, a little air
constexpr float kTurnClearance = 15.0f; // m from a route where a vehicle turns round across its road

template <class T>
void collect(Object& o, std::vector<T*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& k : o.children()) collect(*k, out);
}

bool within(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Distance from p to the segment a-b, across the ground.
float toSegment(const vec3& p, const vec3& a, const vec3& b) {
    return mesh::distanceToPolylineXZ({a, b}, p);
}

// How far off the nearest road's centre line p lies, less that road's half width.
std::vector<std::vector<vec3>> junctionOutlines;  // of the scene under test, set by the test

// Metres past the road's edge (or, with `shoulder`, past its shoulder's); 0 inside a junction.
float offRoad(const std::vector<Road*>& roads, const vec3& p, bool shoulder = false) {
    for (const auto& o : junctionOutlines)
        if (insideXZ(o, p)) return 0;
    float best = 1e9f;
    for (const Road* r : roads)
        best = std::min(best, mesh::distanceToPolylineXZ(r->worldCentreLine(), p) - r->width * 0.5f -
                                  (shoulder ? std::max(r->shoulderWidth, 0.0f) : 0.0f));
    return best;
}

class LevelTraffic : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelTraffic, OnRoadsClearOfEveryLevelsTruckAndInEveryLevel) {
    EngineHarness h(gameContent(), GetParam());
    h.engine->start();
    Object* map = h.find("Map");
    ASSERT_NE(map, nullptr);
    std::vector<Road*> roads;
    collect(*map, roads);
    ASSERT_FALSE(roads.empty());
    std::vector<RoadJunction*> junctions;
    collect(*map, junctions);
    junctionOutlines.clear();
    for (const RoadJunction* j : junctions) junctionOutlines.push_back(j->worldOutline());
    std::vector<Traffic*> traffic;
    for (const auto& root : h.engine->scene().roots()) collect(*root, traffic);
    ASSERT_FALSE(traffic.empty());

    std::vector<Object*> levels;
    for (int n = 1; n <= 10; ++n) levels.push_back(h.find("Levels/Level" + std::to_string(n)));
    for (Object* l : levels) ASSERT_NE(l, nullptr);

    // Every follower's path, once.
    for (const Traffic* t : traffic) {
        SCOPED_TRACE(t->object().name());
        const TrafficPaths* path = t->path.get();
        ASSERT_NE(path, nullptr) << "no path";
        ASSERT_GE(path->nodes.size(), 2u) << path->object().name();
        for (size_t i = 0; i < path->nodes.size(); ++i) {
            ASSERT_TRUE(path->nodes[i]) << path->object().name() << " node " << i << " unset";
            const vec3 p = path->GetNodepos(int(i));
            // The ends, where vehicles turn round, may stand on the shoulder.
            const bool end = i == 0 || i + 1 == path->nodes.size();
            EXPECT_LE(offRoad(roads, p, end), end ? 0.0f : kRoadMargin)
                << path->object().name() << " node " << i << " off the road at " << p.x << ", " << p.z;
        }
    }

    for (int n = 1; n <= 10; ++n) {
        Object* level = levels[n - 1];
        SCOPED_TRACE(std::string(GetParam()) + " level " + std::to_string(n));
        std::vector<StartPlacement*> placements;
        collect(*level, placements);
        ASSERT_EQ(placements.size(), 1u);
        placements[0]->start();  // the trucks to this level's start
        std::vector<vec3> ends;
        for (int k = 1; k <= 3; ++k) ends.push_back(h.find("OilTanker" + std::to_string(k))->position());
        Object* finish = h.find("Levels/Level" + std::to_string(n) + "/Finish/LCTrigger");
        ASSERT_NE(finish, nullptr);
        ends.push_back(finish->position());
        std::vector<Route*> routes;
        collect(*level, routes);
        ASSERT_FALSE(routes.empty());

        int followers = 0;
        for (const Traffic* t : traffic) {
            const bool own = within(&t->object(), level);
            const bool shared = std::none_of(levels.begin(), levels.end(), [&](Object* l) { return within(&t->object(), l); });
            if (!own && !shared) continue;
            followers += own || within(&t->object(), map);
            const TrafficPaths& path = *t->path.get();
            // It turns round at both ends, across its road: never where a route crosses or turns
            // off that road (beside a route that runs along it, the lanes stay apart).
            for (const int end : {0, int(path.nodes.size()) - 1}) {
                // The road's way there: the legs next to the end, which bends out to the shoulder.
                const int next = end == 0 ? 1 : end - 1, after = end == 0 ? 2 : end - 2;
                const vec3 e = path.GetNodepos(end);
                const vec3 along = glm::normalize(path.GetNodepos(after) - path.GetNodepos(next));
                for (const Route* r : routes) {
                    const std::vector<vec3> pts = r->worldPoints();
                    for (size_t i = 0; i + 1 < pts.size(); ++i) {
                        if (toSegment(e, pts[i], pts[i + 1]) >= kTurnClearance) continue;
                        const vec3 d = glm::normalize(pts[i + 1] - pts[i]);
                        EXPECT_GT(std::fabs(glm::dot(vec2(d.x, d.z), vec2(along.x, along.z))), 0.94f)
                            << path.object().name() << " turns round where " << r->object().name() << " crosses it, at node " << end;
                    }
                }
            }
            for (size_t i = 0; i + 1 < path.nodes.size(); ++i) {
                const vec3 a = path.GetNodepos(int(i)), b = path.GetNodepos(int(i + 1));
                for (const vec3& e : ends)
                    EXPECT_GE(toSegment(e, a, b), kEndClearance)
                        << path.object().name() << " passes " << e.x << ", " << e.z << " between nodes " << i << " and " << i + 1;
                // Sample the leg, so a path that crosses a route between two nodes is caught.
                for (int s = 0; s <= 8; ++s) {
                    const vec3 q = glm::mix(a, b, float(s) / 8.0f);
                    for (const Route* r : routes)
                        EXPECT_GE(mesh::distanceToPolylineXZ(r->worldPoints(), q), kLaneClearance)
                            << path.object().name() << " runs into " << r->object().name() << " at " << q.x << ", " << q.z;
                }
            }
        }
        EXPECT_GE(followers, 1) << "no traffic in this level";
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, LevelTraffic, ::testing::Values("Environment", "Environment2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ch::test
