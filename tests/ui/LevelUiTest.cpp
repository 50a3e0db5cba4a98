// The level HUD and panels as a mode scene instances them (the miniature mode
// scene of tests/fixtures/ui): what the level buttons promise against what a
// finish pays, the level-complete figures, the speed dial, the minimap, and
// the steering and camera buttons' faces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/EngineHarness.h"
#include "core/Registry.h"
#include "kit/TestBackends.h"
#include "core/ui/HoldControl.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIImage.h"
#include "core/ui/UISystem.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIStrokes.h"
#include "core/ui/UIText.h"
#include "core/vehicle/ChaseCamera.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"
#include "game/play/MiniMap.h"
#include "game/play/Speedometer.h"
#include "game/play/TimeTaken.h"

namespace ch::test {
namespace {

std::string uiContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/ui"; }

struct LevelUi : EngineHarness {
    explicit LevelUi(glm::ivec2 screen = {1280, 720}, std::string content = uiContent(), std::string scene = "Environment")
        : EngineHarness(content, scene) {
        EngineConfig c;
        c.contentDir = std::move(content);
        c.bootScene = std::move(scene);
        c.headless = c.simulatedClock = true;
        engine.reset();  // the harness's own, on its default screen
        engine = std::make_unique<Engine>(c, prefs, std::make_unique<HeadlessWindow>(screen),
                                          std::make_unique<HeadlessRenderer>());
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
        ChaseCamera::view = 0;
        prefs.setInt("Restart", 1);
        prefs.setInt("1CH", 1);
    }
    ~LevelUi() {
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
        ChaseCamera::view = 0;
    }
    Object& at(const std::string& path) {
        Object* o = find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    void call(const std::string& path, const std::string& cls, const std::string& handler) {
        Component* c = at(path).getByClass(cls);
        ASSERT_NE(c, nullptr) << cls << " on " << path;
        ASSERT_TRUE(engine->callHandler(*c, handler)) << handler;
    }
    std::string text(const std::string& path) { return at(path).get<UIText>()->text; }
    // Through the level panel and the instruction card to the wheel.
    void drive(int level) {
        engine->setPhysics(makePhysicsWorld());
        engine->start();
        frames(1);
        call("Panels/LevelSelect", "LevelCode", "Level" + std::to_string(level));
        frames(130);  // the 2 s loading card
        call("Levels/Level" + std::to_string(level) + "/Instructions", "InStructionPannel", "Skip");
        frames(200);  // the 3 s to the hand-over
    }
};

// What each level button shows is what reaching that level's finish pays: the
// finish bonus and the level's own reward, measured by running the finish's
// triggers; the level-complete panel then shows what the visit paid and the
// cash. In the miniature scene and in both mode scenes of the game.
struct RewardScene {
    const char* name;
    const char* content;  // nullptr: the game's
    const char* scene;
};

// 1000 to 999999 as the panel writes them: "1,234".
std::string thousands(int n) {
    if (n < 1000) return std::to_string(n);
    const std::string d = std::to_string(n);
    return d.substr(0, d.size() - 3) + "," + d.substr(d.size() - 3);
}

class LevelRewards : public ::testing::TestWithParam<RewardScene> {};

TEST_P(LevelRewards, EachButtonShowsWhatItsFinishPaysAndTheCompletePanelAgrees) {
    const RewardScene& rs = GetParam();
    LevelUi h({1280, 720}, rs.content ? std::string(CRUDEHAUL_TEST_DIR) + "/" + rs.content : gameContent(), rs.scene);
    h.prefs.setInt("P", 1000);
    h.engine->start();
    h.frames(1);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string button = "Panels/LevelSelect/Pannel/Level" + std::to_string(n);
        EXPECT_EQ(h.text(button + "/Number"), std::to_string(n));
        const int before = h.prefs.getInt("P");
        Object& finish = h.at("Levels/Level" + std::to_string(n) + "/Finish/LCTrigger");
        ASSERT_NE(finish.getByClass("LevelComplete"), nullptr);
        for (const auto& c : finish.components()) c->triggerEnter("Player");
        const int paid = h.prefs.getInt("P") - before;
        EXPECT_GT(paid, 100) << "the finish pays its bonus and the level's reward";
        EXPECT_EQ(h.text(button + "/Reward/Amount"), std::to_string(paid));
        h.frames(1);
        const int cash = h.prefs.getInt("P");
        EXPECT_EQ(h.text("Panels/LevelComplete/Card/Reward/Amount"), "+" + thousands(cash - 1000));
        EXPECT_EQ(h.text("Panels/LevelComplete/Card/Cash/Amount"), thousands(cash));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelRewards,
                         ::testing::Values(RewardScene{"Fixture", "fixtures/ui", "Environment"},
                                           RewardScene{"Mode1", nullptr, "Environment"},
                                           RewardScene{"Mode2", nullptr, "Environment2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The level-complete panel's TIME is the game time from the hand-over to the
// finish: a pause does not count, nor do the 4 s under the end cameras.
TEST(LevelCompletePanel, ShowsTheTimeFromTheHandOverToTheFinish) {
    for (const char* scene : {"Environment", "Environment2"}) {
        SCOPED_TRACE(scene);
        LevelUi h({1280, 720}, gameContent(), scene);
        h.engine->start();
        h.frames(1);
        const std::string panel = "Panels/LevelSelect", world = "Levels/Level3";
        h.call(panel, std::string(scene) == "Environment" ? "LevelCode" : "LevelCode2", "Level3");
        h.frames(130);  // the loading card
        h.call(world + "/Instructions", "InStructionPannel", "Skip");
        Object& timer = h.at(world + "/Timer");
        for (int i = 0; i < 400 && !timer.activeSelf(); ++i) h.frames(1);
        ASSERT_TRUE(timer.activeSelf());
        h.frames(60 * 50);
        h.engine->timeScale = 0;
        h.frames(60 * 30);
        h.engine->timeScale = 1;
        h.frames(60 * 21 + 30);  // 71.5 s driven
        for (const auto& c : h.at(world + "/Finish/LCTrigger").components()) c->triggerEnter("Player");
        h.frames(60 * 5);
        ASSERT_TRUE(h.at("Panels/LevelComplete").activeInHierarchy());
        EXPECT_EQ(h.text("Panels/LevelComplete/Card/Time/Amount"), "01:11");
    }
}

// Whole seconds done, minutes past an hour as they are.
TEST(LevelCompletePanel, TimeReadsAsMinutesAndSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {59.99, "00:59"}, {60, "01:00"}, {83.4, "01:23"}, {6000, "100:00"}, {-2, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(TimeTaken::format(c.seconds), c.text) << c.seconds;
}

// The dial reads the driven truck: its speed as a whole number, and the needle
// swept in proportion up to the dial's end, where it stops.
TEST(Speedometer, ShowsTheDrivenTrucksSpeedAsFigureAndNeedle) {
    LevelUi h;
    h.drive(1);
    Speedometer& dial = *h.at("Hud/DR/Speedometer").get<Speedometer>();
    const UIRect& needle = *h.at("Hud/DR/Speedometer/Needle").get<UIRect>();
    EXPECT_EQ(h.text("Hud/DR/Speedometer/Readout"), "0");
    EXPECT_FLOAT_EQ(needle.rotation, -135);
    HoldControl& gas = *h.at("Hud/Gas").get<HoldControl>();
    struct Step {
        int frames;     // with the gas held
        float maxKmh;   // the dial's range
    };
    const Step steps[] = {{150, 120}, {90, 120}, {1, 12}};
    gas.setScriptHeld(true);
    for (const Step& s : steps) {
        dial.maxKmh = s.maxKmh;
        h.frames(s.frames);
        const VehicleController* v = VehicleController::current();
        ASSERT_NE(v, nullptr);
        const float kmh = std::abs(v->speedKmh());
        SCOPED_TRACE(kmh);
        EXPECT_GT(kmh, 5.0f);
        EXPECT_EQ(h.text("Hud/DR/Speedometer/Readout"), std::to_string(std::lround(kmh)));
        EXPECT_NEAR(needle.rotation, -135 + 270 * std::min(kmh / s.maxKmh, 1.0f), 1.0f);
    }
}

// The dial's gear plate says which way the truck is driven: D forwards, R
// from the moment the held brake backs it up, staying R while it rolls or
// stands in reverse, D again once the gas takes it forwards.
TEST(Speedometer, GearPlateReadsRInReverseAndDOtherwise) {
    LevelUi h;
    h.drive(1);
    const Speedometer& dial = *h.at("Hud/DR/Speedometer").get<Speedometer>();
    const UIImage& plate = *h.at("Hud/DR/Speedometer/Gear").get<UIImage>();
    HoldControl& gas = *h.at("Hud/Gas").get<HoldControl>();
    HoldControl& brake = *h.at("Hud/DR/Brake").get<HoldControl>();
    struct Step {
        const char* what;
        const char* gearSwitch;  // pressed first, as the player shows the pedal; may be empty
        bool gas, brake;
        int frames;
        const char* gear;
        int direction;  // of the truck's motion after the step: -1, 0 (any), 1
    };
    const Step steps[] = {
        {"handed over, standing", "", false, false, 1, "D", 0},
        {"brake held from a standstill", "ReverseButton", false, true, 120, "R", -1},
        {"let go, rolling back", "", false, false, 20, "R", -1},
        {"gas", "ForwardButton", true, false, 300, "D", 1},
        {"brake at speed slows, no reverse", "", false, true, 10, "D", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (*s.gearSwitch) h.call("Hud", "DrivingScript", s.gearSwitch);
        gas.setScriptHeld(s.gas);
        brake.setScriptHeld(s.brake);
        h.frames(s.frames);
        const float ms = VehicleController::current()->forwardSpeed();
        if (s.direction != 0) EXPECT_GT(ms * float(s.direction), 0.3f) << ms;
        EXPECT_EQ(h.text("Hud/DR/Speedometer/Gear"), s.gear);
        EXPECT_EQ(plate.color, std::string(s.gear) == "R" ? dial.reverseColor : dial.driveColor);
    }
}

// The map shows the revealed level's route over its roads, the finish where
// that level's finish is (or on the map's edge towards it) and the truck.
TEST(MiniMap, ShowsTheRevealedLevelsRouteFinishAndTruck) {
    LevelUi h;
    h.drive(1);
    MiniMap& map = *h.at("Hud/DR/MiniMap").get<MiniMap>();
    const UIStrokes& lines = *h.at("Hud/DR/MiniMap/Lines").get<UIStrokes>();
    const vec2 half = h.at("Hud/DR/MiniMap").get<UIRect>()->size * 0.5f;
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        const std::string world = "Levels/Level" + std::to_string(level);
        if (level != 1) {
            h.prefs.setInt("Level", level);
            h.frames(2);
        }
        ASSERT_TRUE(h.at(world).activeInHierarchy());
        EXPECT_EQ(map.shownRoute(), h.at(world + "/Route").get<Route>());
        int road = 0, route = 0;
        for (const UIStroke& s : lines.strokes) {
            road += s.color == map.roadColor;
            route += s.color == map.routeColor;
        }
        if (level == 1) {  // the truck is at level 1's start, far from level 2's roads
            EXPECT_GE(road, 1);
            EXPECT_GE(route, 1);
        }
        const UIRect& finish = *h.at("Hud/DR/MiniMap/Finish").get<UIRect>();
        EXPECT_TRUE(finish.object().activeSelf());
        const vec2 truckAt(0.0f, map.truckBelow);
        const vec2 finishAt = map.toMap(h.at(world + "/Finish").position());
        EXPECT_GT(glm::dot(glm::normalize(finish.position - truckAt), glm::normalize(finishAt - truckAt)), 0.99f);
        EXPECT_LE(std::abs(finish.position.x), half.x);
        EXPECT_LE(std::abs(finish.position.y), half.y);
        h.frames(1);
        const UIRect& truck = *h.at("Hud/DR/MiniMap/Truck").get<UIRect>();
        EXPECT_TRUE(truck.object().activeSelf());
        EXPECT_EQ(truck.position, truckAt);
        EXPECT_EQ(map.toMap(VehicleController::current()->object().position()), truckAt);
    }
    // Back at the level choice no world is on: no route, no lines, no markers.
    h.prefs.setInt("Level", 0);
    h.at("Levels/Level2").setActive(false);
    h.frames(1);
    EXPECT_EQ(map.shownRoute(), nullptr);
    EXPECT_TRUE(lines.strokes.empty());
    EXPECT_FALSE(h.at("Hud/DR/MiniMap/Finish").activeSelf());
    EXPECT_FALSE(h.at("Hud/DR/MiniMap/Truck").activeSelf());
}

// The steering button names the mode each press selects, and the camera
// button cycles the views, on top of the framing the truck choice rewrites
// every frame.
TEST(HudButtons, SteeringFaceFollowsTheModeAndCameraViewsCycleOverTheTrucksFraming) {
    LevelUi h;
    h.drive(1);
    struct Press {
        const char* steering;  // the face after this many presses
        const char* icon;
        const char* view;
        float distance, height;  // the rig's framing then: Cam12 x the view
    };
    const Press presses[] = {
        {"BUTTONS", "ButtonsIcon", "CHASE", 28.0f, 8.24f},
        {"WHEEL", "WheelIcon", "CLOSE", 28.0f * 0.55f, 8.24f * 0.5f},
        {"TILT", "TiltIcon", "HIGH", 28.0f * 0.8f, 8.24f * 2.0f},
        {"BUTTONS", "ButtonsIcon", "CHASE", 28.0f, 8.24f},
        {"WHEEL", "WheelIcon", "CLOSE", 28.0f * 0.55f, 8.24f * 0.5f},
    };
    const ChaseCamera& rig = *h.at("Cameras/ChaseCameraRig1").get<ChaseCamera>();
    for (size_t i = 0; i < std::size(presses); ++i) {
        const Press& p = presses[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            h.call("Hud", "SettingScript", "Setting");
            h.call("Hud/Camera", "CameraView", "NextView");
        }
        h.frames(1);
        EXPECT_EQ(h.text("Hud/Setting/Mode"), p.steering);
        for (const char* icon : {"WheelIcon", "TiltIcon", "ButtonsIcon"})
            EXPECT_EQ(h.at(std::string("Hud/Setting/") + icon).activeSelf(), std::string(icon) == p.icon) << icon;
        EXPECT_EQ(h.text("Hud/Camera/View"), p.view);
        EXPECT_TRUE(ChaseCamera::Cam12) << "the truck choice keeps its framing flag";
        EXPECT_FLOAT_EQ(rig.framing().distance, p.distance);
        EXPECT_FLOAT_EQ(rig.framing().height, p.height);
    }
}

// In every state the level can be in, the controls the player can reach at
// once never lie over one another (a lock over its level button excepted: it
// is there to take that button's presses).
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void reachable(Object& o, std::vector<Object*>& out) {
    if (!o.activeInHierarchy()) return;
    if (const UIImage* img = o.get<UIImage>(); img && !img->enabled()) return;
    const UIButton* b = o.get<UIButton>();
    const HoldControl* hold = o.get<HoldControl>();
    if ((b && b->enabled()) || (hold && hold->enabled())) out.push_back(&o);
    for (const auto& c : o.children()) reachable(*c, out);
}

class LevelControls : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(LevelControls, ReachableTogetherNeverOverlapInAnyState) {
    LevelUi h(GetParam());
    h.engine->setPhysics(makePhysicsWorld());
    h.engine->start();
    h.frames(1);
    struct State {
        const char* what;
        std::function<void()> step;
        const char* panel;  // whose controls are reachable then
    };
    const State states[] = {
        {"level choice", [] {}, "Panels/LevelSelect"},
        {"driving, buttons", [&] {
             h.call("Panels/LevelSelect", "LevelCode", "Level1");
             h.frames(130);
             h.call("Levels/Level1/Instructions", "InStructionPannel", "Skip");
             h.frames(200);
         }, "Hud"},
        {"driving, wheel", [&] { h.call("Hud", "SettingScript", "Setting"); }, "Hud"},
        {"driving, tilt", [&] { h.call("Hud", "SettingScript", "Setting"); }, "Hud"},
        {"reversing", [&] { h.call("Hud", "DrivingScript", "ReverseButton"); }, "Hud"},
        {"forward again", [&] { h.call("Hud", "DrivingScript", "ForwardButton"); }, "Hud"},
        {"paused", [&] { h.call("Panels", "ButtonCode1", "pause"); }, "Panels/Pause"},
        {"time up", [&] { h.at("Panels/TimeUp").setActive(true); }, "Panels/TimeUp"},
        {"stuck", [&] { h.at("Panels/Stuck").setActive(true); }, "Panels/Stuck"},
        {"level complete", [&] { h.at("Panels/LevelComplete").setActive(true); }, "Panels/LevelComplete"},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.what);
        st.step();
        h.frames(2);
        std::vector<Object*> on;
        reachable(h.at(st.panel), on);
        EXPECT_GE(on.size(), 3u);
        for (size_t i = 0; i < on.size(); ++i)
            for (size_t j = i + 1; j < on.size(); ++j) {
                const std::string a = on[i]->name(), b = on[j]->name();
                if (a.starts_with("Level") && b == "Lock" + a.substr(5)) continue;
                EXPECT_FALSE(overlap(*h.engine->ui().screenRect(*on[i]), *h.engine->ui().screenRect(*on[j])))
                    << on[i]->path() << " over " << on[j]->path();
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelControls,
                         ::testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1600, 720)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace ch::test
