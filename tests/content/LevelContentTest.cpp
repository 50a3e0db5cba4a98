// The twenty level worlds of the two mode scenes, as the game content lays
// them out: each truck's start (placed by the level's own placement
// component) stands on a road, turned along it, just above the ground; the
// level's route leaves from there and ends inside the finish volume; the
// finish pays the level's reward and opens the mode's next level; and every
// level has a clock and somewhere to get stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "game/levelsetup/StartPlacement.h"
#include "core/physics/BoxCollider.h"
#include "core/mesh/MeshData.h"
#include "core/render/Road.h"
#include "core/render/Terrain.h"
#include "game/play/GameTime.h"
#include "core/vehicle/Route.h"

namespace ch::test {
namespace {

struct Mode {
    const char* scene;
    const char* unlock[9];  // at the finish of levels 1 to 9
};
const Mode kModes[] = {
    {"Environment",
     {"PlayerPref1", "PlayerPref2", "PlayerPref3", "PlayerPref4", "PlayerPref5", "PlayerPref6", "PlayerPref7",
      "PlayerPref8", "PlayerPref9"}},
    {"Environment2",
     {"Playerpref2L1", "Playerpref2L2", "Playerpref2L3", "Playerpref2L4", "Playerpref2L5", "Playerpref2L6",
      "Playerpref2L7", "Playerpref2L8", "PlayerPref2L9"}},
};
const char* const kRewards[10] = {"Lc1Score",    "Lc2Score",    "Lc3Score",    "Level4Score", "Level5Score",
                                  "Level6Score", "Level7Score", "Level8Score", "Level9Score", "Level10Score"};

template <class T>
void collect(Object& o, std::vector<T*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& k : o.children()) collect(*k, out);
}

bool inside(const BoxCollider& box, const vec3& p) {
    vec3 c, half;
    quat q;
    box.worldBox(c, q, half);
    const vec3 local = glm::inverse(q) * (p - c);
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

// The road under `p` whose centre line runs along `forward` there: how far off
// its centre the point is (as a share of half the width), the angle between
// the road and the heading, and the road surface height.
struct OnRoad {
    const Road* road = nullptr;
    float offCentre = 1e9f, angleDeg = 180, surface = -1e9f;
};
OnRoad roadUnder(const std::vector<Road*>& roads, const vec3& p, const vec3& forward) {
    OnRoad best;
    for (const Road* r : roads) {
        const std::vector<vec3> line = r->worldCentreLine();
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), q(p.x, p.z);
            const vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            if (len2 < 1e-6f) continue;
            const float t = std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
            const float d = glm::length(q - (a + ab * t)) / (r->width * 0.5f);
            if (d < best.offCentre) {
                const vec2 dir = glm::normalize(ab), f = glm::normalize(vec2(forward.x, forward.z));
                best = {r, d, glm::degrees(std::acos(std::min(1.0f, std::abs(glm::dot(dir, f))))),
                        line[i].y + (line[i + 1].y - line[i].y) * t};
            }
        }
    }
    return best;
}

class LevelContent : public ::testing::TestWithParam<int> {};

TEST_P(LevelContent, StartsOnRoadsRoutesToTheFinishRewardsClockAndStall) {
    const Mode& mode = kModes[GetParam()];
    EngineHarness h(gameContent(), mode.scene);
    h.engine->start();
    Object* map = h.find("Map");
    ASSERT_NE(map, nullptr);
    std::vector<Road*> roads;
    std::vector<Terrain*> terrains;
    collect(*map, roads);
    collect(*map, terrains);
    ASSERT_FALSE(roads.empty());
    ASSERT_EQ(terrains.size(), 1u);

    std::set<std::string> rewardOrUnlock(std::begin(kRewards), std::end(kRewards));
    for (const Mode& m : kModes) rewardOrUnlock.insert(std::begin(m.unlock), std::end(m.unlock));

    for (int n = 1; n <= 10; ++n) {
        const std::string world = "Levels/Level" + std::to_string(n);
        SCOPED_TRACE(std::string(mode.scene) + " " + world);
        Object* level = h.find(world);
        ASSERT_NE(level, nullptr);
        std::vector<StartPlacement*> placements;
        collect(*level, placements);
        ASSERT_EQ(placements.size(), 1u);
        placements[0]->start();  // the trucks to this level's start, as its first activation does

        std::vector<Route*> routes;
        collect(*level, routes);
        ASSERT_FALSE(routes.empty());
        Object* trigger = h.find(world + "/Finish/LCTrigger");
        ASSERT_NE(trigger, nullptr);
        auto* finish = dynamic_cast<BoxCollider*>(trigger->getByClass("TriggerVolume"));
        ASSERT_NE(finish, nullptr);

        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("truck " + std::to_string(k));
            Object* truck = h.find("OilTanker" + std::to_string(k));
            ASSERT_NE(truck, nullptr);
            const vec3 p = truck->position(), fwd = truck->forward();
            const OnRoad on = roadUnder(roads, p, fwd);
            EXPECT_LE(on.offCentre, 1.0f) << "start off the road at " << p.x << ", " << p.z;
            EXPECT_LE(on.angleDeg, 4.0f) << "heading across " << (on.road ? on.road->object().name() : "no road") << " facing " << fwd.x << ", " << fwd.z;
            const float ground = std::max(on.surface, terrains[0]->heightAt(p.x, p.z));
            EXPECT_GE(p.y - ground, 0.0f) << "start under the ground";
            EXPECT_LE(p.y - ground, 1.0f) << "start high above the ground";

            // The autopilot takes the level's route passing nearest the truck.
            Route* route = nullptr;
            float nearest = 1e9f;
            for (Route* r : routes) {
                const float d = mesh::distanceToPolylineXZ(r->worldPoints(), p);
                if (d < nearest) nearest = d, route = r;
            }
            const std::vector<vec3> pts = route->worldPoints();
            ASSERT_GE(pts.size(), 2u);
            EXPECT_LT(glm::length(vec2(pts.front().x - p.x, pts.front().z - p.z)), 8.0f) << "route starts elsewhere";
            EXPECT_TRUE(inside(*finish, pts.back())) << "route ends outside the finish";
            float metres = 0;
            for (size_t i = 0; i + 1 < pts.size(); ++i) metres += glm::length(pts[i + 1] - pts[i]);
            EXPECT_GT(metres, 800.0f);
            EXPECT_LT(metres, 4000.0f);
        }

        // The finish: the sequence, this level's reward and the mode's next unlock, nothing else.
        std::set<std::string> expected{kRewards[n - 1]}, found;
        if (n <= 9) expected.insert(mode.unlock[n - 1]);
        EXPECT_NE(trigger->getByClass("LevelComplete"), nullptr);
        for (const auto& c : trigger->components())
            if (rewardOrUnlock.count(c->className())) found.insert(c->className());
        EXPECT_EQ(found, expected);

        Object* timer = h.find(world + "/Timer");
        ASSERT_NE(timer, nullptr);
        auto* clock = dynamic_cast<GameTime*>(timer->getByClass("GameTime"));
        ASSERT_NE(clock, nullptr);
        EXPECT_GE(clock->Seconds, 30);

        int stalls = 0;
        for (const auto& child : level->children())
            if (child->getByClass("GameOverCollider") && child->getByClass("TriggerVolume")) {
                ++stalls;
                auto* zone = dynamic_cast<BoxCollider*>(child->getByClass("TriggerVolume"));
                for (Route* r : routes)
                    for (const vec3& q : r->worldPoints())
                        EXPECT_FALSE(inside(*zone, q)) << child->name() << " lies on the route";
            }
        EXPECT_GE(stalls, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, LevelContent, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(kModes[info.param].scene); });

}  // namespace
}  // namespace ch::test
