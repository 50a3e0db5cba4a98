// The moment the truck is handed over a "GO!" pops up over the road; it is
// gone a second of game time later, and a pause holds it there. The HUD that
// comes on with it shows this level's own values in the first picture it is
// in, though the hand-over runs after that frame's per-frame steps.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "core/Object.h"
#include "core/ui/UIStrokes.h"
#include "core/ui/UIText.h"
#include "core/vehicle/ChaseCamera.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"
#include "game/play/MiniMap.h"

namespace ch::test {
namespace {

TEST(HandOver, GoShowsAsTheTruckIsHandedOverAndIsGoneASecondLater) {
    EngineHarness h(gameContent(), "Environment");
    h.prefs.setInt("Restart", 0);
    h.prefs.setInt("Level", 2);
    h.prefs.setInt("1CH", 1);
    h.engine->start();
    h.frames(1);
    h.engine->callHandler(*h.find("Levels/Level2/Instructions"), "Skip");
    h.frames(170);
    ASSERT_NE(h.find("Hud/DR/Go"), nullptr);
    EXPECT_FALSE(h.find("Hud/DR")->activeSelf());
    h.frames(15);  // past the 3 s hand-over
    ASSERT_TRUE(h.find("Hud/DR")->activeSelf());
    ASSERT_NE(h.find("Hud/DR/Go"), nullptr);
    h.engine->timeScale = 0;
    h.frames(120);
    EXPECT_NE(h.find("Hud/DR/Go"), nullptr) << "paused, it stays";
    h.engine->timeScale = 1;
    h.frames(66);
    EXPECT_EQ(h.find("Hud/DR/Go"), nullptr);
}

// Every value differs from what the HUD is laid out with: the cash, the
// trucks set to tilt, and a camera view left over from an earlier level.
TEST(HandOver, TheHudsFirstPictureShowsTheLevelsOwnValues) {
    struct ViewReset {
        ~ViewReset() { ChaseCamera::view = 0; }
    } reset;
    EngineHarness h(gameContent(), "Environment", /*drawing=*/true);
    h.prefs.setInt("Restart", 0);
    h.prefs.setInt("Level", 2);
    h.prefs.setInt("1CH", 1);
    h.prefs.setInt("P", 4321);
    ChaseCamera::view = 2;
    h.engine->start();
    h.frames(1);
    for (const char* truck : {"OilTanker1", "OilTanker2", "OilTanker3"}) {
        VehicleController* v = h.find(truck)->get<VehicleController>();
        v->steeringWheelMode = false;
        v->tiltSteering = true;
    }
    h.engine->callHandler(*h.find("Levels/Level2/Instructions"), "Skip");
    Object& setting = *h.find("Hud/Setting");
    long drawnBefore = 0;
    for (int i = 0; i < 400 && !setting.activeSelf(); ++i) {
        drawnBefore = h.engine->framesDrawn;
        h.frames(1);
    }
    ASSERT_TRUE(setting.activeSelf()) << "handed over";
    ASSERT_GT(h.engine->framesDrawn, drawnBefore) << "the frame that handed over drew the HUD";

    struct Shown {
        const char* path;
        const char* text;
    } const shown[] = {
        {"Hud/Score/Amount", "4321"},
        {"Hud/Setting/Mode", "TILT"},
        {"Hud/Camera/View", "HIGH"},
    };
    for (const Shown& s : shown) EXPECT_EQ(h.find(s.path)->get<UIText>()->text, s.text) << s.path;
    EXPECT_TRUE(h.find("Hud/Setting/TiltIcon")->activeSelf());
    EXPECT_FALSE(h.find("Hud/Setting/WheelIcon")->activeSelf());

    const MiniMap& map = *h.find("Hud/DR/MiniMap")->get<MiniMap>();
    EXPECT_EQ(map.shownRoute(), h.find("Levels/Level2/Route")->get<Route>());
    EXPECT_FALSE(h.find("Hud/DR/MiniMap/Lines")->get<UIStrokes>()->strokes.empty()) << "the roads and route drawn";
    EXPECT_TRUE(h.find("Hud/DR/MiniMap/Truck")->activeSelf());
}

}  // namespace
}  // namespace ch::test
