// The HUD's map on a crossing of two roads (tests/fixtures/minimap): roads and
// route drawn where the world puts them, turned so the truck's ahead is up,
// the next turn on the side the driver must turn to, and nothing drawn past
// the map's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/EngineHarness.h"
#include "core/ui/UIDrawList.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIStrokes.h"
#include "core/ui/UISystem.h"
#include "game/play/MiniMap.h"

namespace ch::test {
namespace {

std::string content() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/minimap"; }

const vec4 kRoad(0x5f / 255.0f, 0x71 / 255.0f, 0x83 / 255.0f, 1.0f);
const vec4 kRoute(1.0f, 0xb5 / 255.0f, 0x2e / 255.0f, 1.0f);
const vec4 kDriven(0x6e / 255.0f, 0x5d / 255.0f, 0x3c / 255.0f, 1.0f);

struct Crossing : EngineHarness {
    MiniMap* map;
    UIStrokes* lines;
    Object* truck;
    Crossing() : EngineHarness(content(), "Crossing", true) {
        engine->start();
        frames(1);
        map = find("Hud/Map")->get<MiniMap>();
        lines = find("Hud/Map/Lines")->get<UIStrokes>();
        truck = find("Truck");
    }
    // Puts the truck at (x, z) heading `yaw` degrees from north towards east.
    void put(float x, float z, float yaw) {
        truck->setPosition(vec3(x, 0, z));
        truck->setRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
        frames(1);
    }
    // The colour of the topmost stroke passing within `tol` reference pixels
    // of `p` (from the map's centre, y down), if any.
    std::optional<vec4> drawnAt(vec2 p, float tol = 1.5f) const {
        std::optional<vec4> top;
        for (const UIStroke& s : lines->strokes)
            for (size_t i = 1; i < s.points.size(); ++i) {
                const vec2 a = s.points[i - 1], d = s.points[i] - a;
                const float t = glm::clamp(glm::dot(p - a, d) / glm::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
                if (glm::length(a + d * t - p) <= tol) top = s.color;
            }
        return top;
    }
    vec2 at(const char* path) const { return engine->scene().find(path)->get<UIRect>()->position; }
};

// 220 x 220 map, the truck 50 px below its middle, 320 m from the truck to
// the top edge: half a reference pixel a metre. A point `ahead` metres in
// front of the truck and `right` metres to its right lands here.
vec2 onMap(float ahead, float right) { return vec2(right * 0.5f, 50.0f - ahead * 0.5f); }

TEST(MiniMap, DrawsBothRoadsAndTheRouteOverTheOneTakenTurnedToTheTrucksHeading) {
    Crossing h;
    struct Look {
        const char* what;
        float x, z, yaw;  // the truck
        struct Point {
            float ahead, right;
            std::optional<vec4> color;  // the topmost line there; none: nothing drawn
        };
        std::vector<Point> points;
    };
    const Look looks[] = {
        {"heading north, 200 m before the crossing",
         0, -100, 0,
         {{200, 0, kRoute},       // the crossing
          {200, 150, kRoute},     // the route leaves it to the right
          {200, -100, kRoad},     // the road it does not take, to the left
          {300, 0, kRoad},        // and straight on
          {100, 0, kRoute},       // between the truck and the crossing
          {-50, 0, kDriven},      // what was driven
          {100, 60, std::nullopt}}},
        {"heading east, through the turn",
         20, 100, 90,
         {{130, 0, kRoute},       // the route ahead, straight up
          {-20, -100, kRoad},     // north is to the left now
          {-20, 100, kDriven},    // the way it came, to the right behind
          {60, 60, std::nullopt}}},
        {"heading south on the way it came, the crossing behind",
         0, 50, 180,
         {{-50, 0, kRoute},       // the crossing, behind
          {-50, -100, kRoute},    // the route's east arm, now to the left
          {-50, 100, kRoad},      // the west arm, to the right
          {100, 0, kDriven}}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        h.put(look.x, look.z, look.yaw);
        for (const auto& p : look.points) {
            SCOPED_TRACE(testing::Message() << "ahead " << p.ahead << " m, right " << p.right << " m");
            const std::optional<vec4> drawn = h.drawnAt(onMap(p.ahead, p.right));
            ASSERT_EQ(drawn.has_value(), p.color.has_value());
            if (p.color) EXPECT_EQ(*drawn, *p.color);
        }
        EXPECT_EQ(h.map->toMap(vec3(look.x, 0, look.z)), vec2(0, 50));
    }
}

// Heading-up: the arrow always points up from the same place, and the "N"
// rides the rim to where north lies from the truck.
TEST(MiniMap, TheArrowPointsUpAndTheNorthMarkGoesRoundTheRim) {
    Crossing h;
    struct Heading {
        float yaw;
        vec2 north;  // unit direction of north on the map, y down
    };
    for (const Heading& c : {Heading{0, {0, -1}}, Heading{90, {-1, 0}}, Heading{180, {0, 1}}, Heading{-90, {1, 0}},
                             Heading{45, {-0.7071f, -0.7071f}}}) {
        SCOPED_TRACE(c.yaw);
        h.put(0, -100, c.yaw);
        EXPECT_EQ(h.at("Hud/Map/Truck"), vec2(0, 50));
        EXPECT_EQ(h.find("Hud/Map/Truck")->get<UIRect>()->rotation, 0.0f);
        const vec2 n = h.at("Hud/Map/North");
        EXPECT_GT(glm::dot(glm::normalize(n), c.north), 0.95f) << n.x << ", " << n.y;
        EXPECT_GT(std::max(std::abs(n.x), std::abs(n.y)), 85.0f) << "on the rim";
    }
}

// Lines stop at the map's rounded edge and markers for what lies beyond it
// (the finish 300 m off) wait inside it, on the edge, in its direction.
TEST(MiniMap, DrawsOnlyInsideItsRect) {
    Crossing h;
    h.put(0, -250, 0);
    const ScreenRect box = *h.engine->ui().screenRect(*h.find("Hud/Map"));
    UIDrawList list;
    h.engine->ui().build(list, h.engine->allRoots());
    int lines = 0;
    for (const UIQuad& q : list.quads) {
        if (!q.clipped()) continue;
        ++lines;
        EXPECT_EQ(q.clipMin, box.min);
        EXPECT_EQ(q.clipMax, box.max);
        EXPECT_FLOAT_EQ(q.clipRadius, 22.0f * h.engine->ui().scale());
        // A capsule wholly outside the map is not sent at all.
        const vec2 c = (q.min + q.max) * 0.5f;
        const float reach = glm::length(q.max - q.min) * 0.5f;
        EXPECT_TRUE(c.x + reach >= box.min.x && c.x - reach <= box.max.x && c.y + reach >= box.min.y &&
                    c.y - reach <= box.max.y);
    }
    EXPECT_GE(lines, 3);
    int unclippedStrokes = 0;
    for (const UIQuad& q : list.quads) unclippedStrokes += !q.clipped() && q.cornerRadius > 0 && q.rotation != 0.0f;
    EXPECT_EQ(unclippedStrokes, 0);

    // The finish (300, 100) is 350 m ahead and 300 m right: off the map's
    // top right, so its flag sits on the edge, inside.
    const UIRect& flag = *h.find("Hud/Map/Finish")->get<UIRect>();
    const ScreenRect f = *h.engine->ui().screenRect(flag.object());
    EXPECT_GE(f.min.x, box.min.x);
    EXPECT_GE(f.min.y, box.min.y);
    EXPECT_LE(f.max.x, box.max.x);
    EXPECT_LE(f.max.y, box.max.y);
    EXPECT_GT(flag.position.x, 60.0f);
    const vec2 toward = glm::normalize(h.map->toMap(vec3(300, 0, 100)) - vec2(0, 50));
    EXPECT_GT(glm::dot(glm::normalize(flag.position - vec2(0, 50)), toward), 0.99f);
}

}  // namespace
}  // namespace ch::test
