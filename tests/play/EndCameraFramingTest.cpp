// The end cameras show the whole truck. In every level of both modes the
// biggest truck comes down the level's own road into the finish; each of the
// three end shots in turn must hold all of its models on a 16:9 and a 20:9
// screen, below the banner that shows across the top over the finish, and
// show it big enough to be the subject of the shot.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "engine/ScreenOutline.h"
#include "levels/LevelDrive.h"
#include "core/ScenarioHooks.h"
#include "core/ads/BannerOverlay.h"
#include "core/render/Camera.h"
#include "core/vehicle/Route.h"

namespace ch::test {
namespace {

using drive::need;
using drive::press;
using drive::runUntil;

// Where the truck is put to drive the last stretch: this far before the
// route's point nearest the finish.
constexpr float kRunIn = 45.0f;

// The shots in turn (they cut at 0, 1.3 and 2.6 s), each looked at inside its time.
struct Shot {
    const char* camera;
    double at;  // seconds after the finish
};
const Shot kShots[] = {{"EndCamera1", 0.6}, {"EndCamera2", 1.9}, {"EndCamera3", 3.3}};

// Landscape screens share the vertical view; the wider one only sees more at the sides.
const glm::ivec2 kScreens[] = {{1280, 720}, {2400, 1080}};

void placeBeforeFinish(EngineHarness& h, const std::string& world, Object& truck) {
    const std::vector<vec3> road = need(h, world + "/Route")->get<Route>()->worldPoints();
    ASSERT_GE(road.size(), 2u);
    const vec3 finish = need(h, world + "/Finish")->position();
    size_t end = 0;
    for (size_t i = 1; i < road.size(); ++i)
        if (glm::length(road[i] - finish) < glm::length(road[end] - finish)) end = i;
    // Back along the road from there.
    float left = kRunIn;
    size_t i = end;
    vec3 at = road[end];
    while (i > 0 && left > 0) {
        const float step = glm::length(road[i] - road[i - 1]);
        if (step >= left) {
            at = road[i] + (road[i - 1] - road[i]) * (left / step);
            break;
        }
        left -= step;
        --i;
        at = road[i];
    }
    vec3 ahead = road[std::min(i + 1, road.size() - 1)] - at;
    ahead.y = 0;
    truck.setPosition(at + vec3(0, 0.6f, 0));
    truck.setRotation(lookRotation(ahead));
}

class EndCameraFraming : public ::testing::TestWithParam<int> {};

TEST_P(EndCameraFraming, EveryEndShotHoldsTheWholeTruck) {
    const int mode = GetParam(), truckNo = 3;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
        EngineHarness h(gameContent(), mode == 1 ? "Environment" : "Environment2");
        drive::openMode(h, mode, truckNo);
        const std::string world = "Levels/Level" + std::to_string(level);
        press(h, "Panels/LevelSelect", ("Level" + std::to_string(level)).c_str());
        Object* card = need(h, world + "/Instructions");
        ASSERT_TRUE(runUntil(h, 5, [&] { return card->activeInHierarchy(); }));
        press(h, world + "/Instructions", "Skip");
        Object* timer = need(h, world + "/Timer");
        ASSERT_TRUE(runUntil(h, 5, [&] { return timer->activeInHierarchy(); }));
        h.frames(1);
        Object& truck = *need(h, "OilTanker" + std::to_string(truckNo));
        placeBeforeFinish(h, world, truck);
        h.frames(1);
        std::string error;
        ASSERT_TRUE(vehicleAutopilot(true, error)) << error;
        Object* clock = need(h, "Hud/Clock");
        ASSERT_TRUE(runUntil(h, 40, [&] { return !clock->activeSelf(); })) << "the truck never reached the finish";
        double shown = 0;
        for (const Shot& shot : kShots) {
            SCOPED_TRACE(shot.camera);
            h.frames(int((shot.at - shown) * 60.0));
            shown = shot.at;
            const Camera* camera = Camera::drawing(h.engine->allRoots());
            ASSERT_NE(camera, nullptr);
            ASSERT_EQ(camera->object().name(), shot.camera);
            for (const glm::ivec2 screen : kScreens) {
                const ScreenRect r = modelOutline(truck, *camera, screen);
                const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y) + ": truck at " +
                                          std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " - " +
                                          std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y));
                EXPECT_GE(r.min.x, 0.0f) << where;
                EXPECT_GE(r.min.y, ads::bannerRect(BannerSlot::Smart, screen).max.y) << where << ": under the banner";
                EXPECT_LE(r.max.x, float(screen.x)) << where;
                EXPECT_LE(r.max.y, float(screen.y)) << where;
                EXPECT_GT(r.size().y, 0.15f * float(screen.y)) << where << ": too small to be the shot's subject";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EndCameraFraming, ::testing::Values(1, 2),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace ch::test
