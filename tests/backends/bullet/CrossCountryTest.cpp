// The road is the quickest way to every finish: truck 1 on the autopilot,
// once along the level's road route and once straight across country from
// the start to the finish (over the grass, round anything solid), in every
// level of both modes. Each pair of times is printed ("cross-country:" lines).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/EngineHarness.h"
#include "levels/LevelDrive.h"
#include "game/play/GameTime.h"
#include "core/Time.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/render/Terrain.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"

namespace ch::test {
namespace {

using drive::kFrame;
using drive::need;
using drive::press;
using drive::runUntil;

constexpr float kSpacing = 10.0f;  // m between the straight line's points

const Terrain* groundOf(Scene& scene) {
    for (Component* c : scene.componentsInOrder())
        if (auto* t = dynamic_cast<const Terrain*>(c); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Something solid and fixed (a building, a wall, a tree's trunk: whatever
// collider it has) in a truck-sized box standing on the ground at `p`.
bool blocked(BulletPhysicsWorld& world, const vec3& p) {
    struct Solid : btBroadphaseAabbCallback {
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int shape = o->getCollisionShape()->getShapeType();
            // The ground itself (terrain, roads) is driven on, triggers are driven through.
            if (o->isStaticObject() && o->hasContactResponse() && shape != TERRAIN_SHAPE_PROXYTYPE &&
                shape != TRIANGLE_MESH_SHAPE_PROXYTYPE)
                found = true;
            return !found;
        }
    } solid;
    const btVector3 lo(p.x - 3.5f, p.y + 0.6f, p.z - 3.5f), hi(p.x + 3.5f, p.y + 4.0f, p.z + 3.5f);
    world.dynamics().getBroadphase()->aabbTest(lo, hi, solid);
    return solid.found;
}

// From `from` to `to` every 10 m on the ground, each point stepped sideways
// (the nearer way first) until nothing solid stands there.
std::vector<vec3> straightLine(Scene& scene, BulletPhysicsWorld& world, vec3 from, vec3 to) {
    const Terrain* ground = groundOf(scene);
    auto onGround = [&](vec3 p) {
        p.y = ground ? ground->heightAt(p.x, p.z) : p.y;
        return p;
    };
    const vec3 d = to - from;
    const float length = glm::length(vec2(d.x, d.z));
    const vec3 side = glm::normalize(vec3(-d.z, 0, d.x));
    const int n = std::max(2, int(std::ceil(length / kSpacing)));
    std::vector<vec3> out;
    for (int i = 0; i <= n; ++i) {
        const vec3 p = from + d * (float(i) / float(n));
        vec3 best = onGround(p);
        for (float off = 2.0f; blocked(world, best) && off <= 80.0f; off += 2.0f) {
            best = onGround(p + side * off);
            if (blocked(world, best)) best = onGround(p - side * off);
        }
        out.push_back(best);
    }
    return out;
}

struct Outcome {
    bool finished = false;
    double seconds = 0;
    int limit = 0;
    float length = 0;  // m along the way driven
};

float lengthOf(const std::vector<vec3>& line) {
    float l = 0;
    for (size_t i = 1; i < line.size(); ++i) l += glm::length(line[i] - line[i - 1]);
    return l;
}

enum class Way { Road, Straight };

// Truck 1 from the level's start placement to its finish the given way, on
// the autopilot; at most `cap` game seconds.
Outcome drive(int mode, int level, Way way, double cap) {
    EngineHarness h(gameContent(), mode == 1 ? "Environment" : "Environment2");
    drive::openMode(h, mode, 1);

    const std::string world = "Levels/Level" + std::to_string(level);
    Outcome out;
    double took = 0;
    press(h, "Panels/LevelSelect", ("Level" + std::to_string(level)).c_str());
    Object* instructions = need(h, world + "/Instructions");
    if (!runUntil(h, 5, [&] { return instructions->activeInHierarchy(); }, took))
        throw std::runtime_error("no instruction card");
    out.limit = need(h, world + "/Timer")->get<GameTime>()->Seconds;
    press(h, world + "/Instructions", "Skip");
    Object* timer = need(h, world + "/Timer");
    if (!runUntil(h, 5, [&] { return timer->activeInHierarchy(); }, took))
        throw std::runtime_error("the skip never handed the truck over");
    h.frames(1);
    // Timed here, not by the level's clock: a slow way must run to its end.
    timer->get<GameTime>()->Seconds = 1000000;
    VehicleController* v = VehicleController::current();
    if (!v) throw std::runtime_error("no truck handed over");
    const Route& road = *need(h, world + "/Route")->get<Route>();
    if (way == Way::Road) {
        v->engageAutopilot(road);
        out.length = lengthOf(road.worldPoints());
    } else {
        Object* line = h.engine->scene().addRoot(std::make_unique<Object>("CrossCountry"));
        auto* r = line->add<Route>();
        r->cruiseSpeed = road.cruiseSpeed;
        r->points = straightLine(h.engine->scene(), *BulletPhysicsWorld::current(), v->object().position(),
                                 need(h, world + "/Finish")->position());
        v->engageAutopilot(*r);
        out.length = lengthOf(r->points);
    }
    Object* clock = need(h, "Hud/Clock");
    // The finish clears the clock at once.
    out.finished = runUntil(h, cap, [&] { return !clock->activeSelf(); }, took);
    out.seconds = took + kFrame;
    return out;
}

class CrossCountry : public ::testing::TestWithParam<int> {};

TEST_P(CrossCountry, TheRoadBeatsTheStraightLineToEveryFinish) {
    const int mode = GetParam();
    for (int level = 1; level <= 10; ++level) {
        Outcome road, straight;
        try {
            road = drive(mode, level, Way::Road, 600);
            // Past twice the road's time the answer is plain.
            straight = drive(mode, level, Way::Straight, std::max(2.0 * road.seconds, 60.0));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "mode " << mode << " level " << level << ": " << e.what();
            continue;
        }
        std::printf(
            "cross-country: mode %d level %2d: road %s %6.1f s (%5.0f m), straight line %s %6.1f s (%5.0f m), "
            "limit %d s\n",
            mode, level, road.finished ? "finished" : "FAILED  ", road.seconds, road.length,
            straight.finished ? "finished" : "gave up ", straight.seconds, straight.length, road.limit);
        std::fflush(stdout);
        EXPECT_TRUE(road.finished) << "mode " << mode << " level " << level << ": the road route never finished";
        if (straight.finished)
            EXPECT_GT(straight.seconds, road.seconds)
                << "mode " << mode << " level " << level << ": straight across country beats the road";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CrossCountry, ::testing::Values(1, 2),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace ch::test
