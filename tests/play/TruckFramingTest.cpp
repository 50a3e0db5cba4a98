// The HUD never covers the truck: in level 1 of the game, in every camera
// view and at every phone shape from 16:9 to 20:9, the truck's outline on
// screen stays clear of every HUD control and readout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/EngineHarness.h"
#include "engine/ScreenOutline.h"
#include "kit/TestBackends.h"
#include "core/mesh/ModelLibrary.h"
#include "core/render/Camera.h"
#include "core/render/MeshRenderer.h"
#include "core/ui/UISystem.h"
#include "core/vehicle/ChaseCamera.h"

namespace ch::test {
namespace {

// Everything on the level HUD a truck could hide behind.
const char* const kHud[] = {"Gas",      "DR/Brake",       "HandBrake", "Left",        "Right",
                            "DR/RB",    "DR/FB",          "Pause",     "Setting",     "Camera",
                            "Clock",    "Score",          "DR/Speedometer", "DR/MiniMap",
                            "DR/SteeringWheel"};

// Level 1 started from its menu on a headless screen of the given size and played on until the HUD
// is live, so that a test can measure straight away.
struct Level1 : EngineHarness {
    Level1(glm::ivec2 screen, int truck) : EngineHarness(gameContent(), "Environment", true) {
        // The harness has already built an engine, so its config is copied out before reset()
        // destroys it, and the replacement differs in its window and renderer.
        EngineConfig c = engine->config();
        engine.reset();
        engine = std::make_unique<Engine>(c, prefs, std::make_unique<HeadlessWindow>(screen),
                                          std::make_unique<HeadlessRenderer>(true));
        // Both prefs are written before start(), so the engine starts with them in place; truck 3
        // gives the key "3CH".
        prefs.setInt("Restart", 1);
        prefs.setInt(std::to_string(truck) + "CH", 1);
        engine->setPhysics(makePhysicsWorld());
        engine->start();
        frames(1);
        engine->callHandler(*find("Panels/LevelSelect")->getByClass("LevelCode"), "Level1");
        frames(130);  // the loading card
        engine->callHandler(*find("Levels/Level1/Instructions")->getByClass("InStructionPannel"), "Skip");
        frames(200);  // to the hand-over
    }
    // The camera's view is static and outlives the engine: without this reset, the next test in
    // the process would begin in the last view tried here.
    ~Level1() {
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
        ChaseCamera::view = 0;
    }
};

// Strict comparisons, so rects that only share an edge do not overlap: one ending at x = 100 is
// clear of one starting at 100.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Shape {
    int width, height, truck;
};

class TruckFraming : public ::testing::TestWithParam<Shape> {};

TEST_P(TruckFraming, TheHudNeverCoversTheTruckInAnyView) {
    const glm::ivec2 screen(GetParam().width, GetParam().height);
    Level1 h(screen, GetParam().truck);
    const Object& truck = *h.find("OilTanker" + std::to_string(GetParam().truck));
    ASSERT_TRUE(truck.activeInHierarchy());
    ASSERT_TRUE(h.find("Hud/DR")->activeInHierarchy()) << "the truck is handed over";
    // SCOPED_TRACE indexes this by view number, so it needs a name for each of
    // ChaseCamera::kViews.
    const char* const views[] = {"chase", "close", "high"};
    for (int v = 0; v < ChaseCamera::kViews; ++v) {
        SCOPED_TRACE(views[v]);
        ChaseCamera::view = v;
        h.frames(90);
        const Camera* cam = Camera::drawing(h.engine->allRoots());
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(cam->object().get<ChaseCamera>(), nullptr) << "the follow camera draws";
        // The casts matter: as integers 1920 / 1080 would be 1, not 1.78.
        const mat4 clip = cam->projectionMatrix(float(screen.x) / float(screen.y)) * cam->viewMatrix();
        // Starts inside out so that the first point added sets both corners. Left like this it
        // would overlap no HUD rect, so the height check below must stay.
        ScreenRect outline{vec2(1e9f), vec2(-1e9f)};
        addModelOutline(truck, clip, screen, outline);
        // Whole on screen, and big enough to steer by.
        EXPECT_GE(outline.min.x, 0.0f);
        EXPECT_GE(outline.min.y, 0.0f);
        EXPECT_LE(outline.max.x, float(screen.x));
        EXPECT_LE(outline.max.y, float(screen.y));
        // On a screen 1080 high the outline must be taller than 129.6 pixels.
        EXPECT_GT(outline.size().y, screen.y * 0.12f) << "the truck is a speck";
        for (const char* name : kHud) {
            const Object& e = *h.find(std::string("Hud/") + name);
            // A control that is switched off covers nothing in this view.
            if (!e.activeInHierarchy()) continue;
            const auto r = h.engine->ui().screenRect(e);
            ASSERT_TRUE(r.has_value()) << name;
            EXPECT_FALSE(overlap(outline, *r))
                << name << " covers the truck: truck " << outline.min.x << "," << outline.min.y << " - "
                << outline.max.x << "," << outline.max.y << ", " << name << " " << r->min.x << "," << r->min.y
                << " - " << r->max.x << "," << r->max.y;
        }
    }
}

// Widths 1920, 2340 and 2400 over 1080 are 16:9, 19.5:9 and 20:9; truck 3 runs at the two extremes
// only.
INSTANTIATE_TEST_SUITE_P(Shapes, TruckFraming,
                         ::testing::Values(Shape{1920, 1080, 1}, Shape{2340, 1080, 1}, Shape{2400, 1080, 1},
                                           Shape{1920, 1080, 3}, Shape{2400, 1080, 3}),
                         [](const auto& info) {
                             // Gives names such as "2340x1080_truck1"; gtest wants them unique,
                             // with only letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_truck" + std::to_string(info.param.truck);
                         });

}  // namespace
}  // namespace ch::test
