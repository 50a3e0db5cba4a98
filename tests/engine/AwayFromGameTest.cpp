// The player leaving the game: minimised, sent to the background by a phone's
// home key, or another window taking the focus. A level being driven waits
// behind its pause panel exactly as the pause button leaves it, the sound
// rests, a hidden window costs no frames, and the back key pauses a level
// being driven and on the pause panel resumes. In a menu an unfocused window keeps drawing, slowly. The game's own
// mode scene, as the player meets it.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineHarness.h"
#include "core/audio/AudioSystem.h"
#include "kit/TestBackends.h"
#include "core/ui/UIRect.h"
#include "core/ui/UISystem.h"
#include "core/vehicle/ChaseCamera.h"
#include "core/vehicle/VehicleController.h"

namespace ch::test {
namespace {

struct Game {
    explicit Game(const std::string& scene) {
        EngineConfig c;
        c.contentDir = gameContent();
        c.bootScene = scene;
        c.headless = c.simulatedClock = true;
        auto w = std::make_unique<HeadlessWindow>();
        window = w.get();
        engine = std::make_unique<Engine>(c, prefs, std::move(w), std::make_unique<HeadlessRenderer>(true));
        ChaseCamera::Cam12 = ChaseCamera::Cam3 = false;
        prefs.setInt("1CH", 1);
        prefs.setInt("Restart", 1);
    }
    ~Game() { ChaseCamera::Cam12 = ChaseCamera::Cam3 = false; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
    Object& at(const std::string& path) {
        Object* o = engine->scene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    void call(const std::string& path, const std::string& cls, const std::string& handler) {
        Component* c = at(path).getByClass(cls);
        if (!c || !engine->callHandler(*c, handler)) throw std::runtime_error("no " + cls + "." + handler);
    }
    // Mode 1, level 1, through the level panel and the instruction card to the wheel.
    void drive() {
        engine->setPhysics(makePhysicsWorld());
        engine->start();
        frames(1);
        call("Panels/LevelSelect", "LevelCode", "Level1");
        frames(130);
        call("Levels/Level1/Instructions", "InStructionPannel", "Skip");
        frames(200);
    }
    bool on(const std::string& path) { return at(path).activeInHierarchy(); }
    bool driving() { return at("OilTanker1").get<VehicleController>()->enabled(); }

    PrefStore prefs;
    HeadlessWindow* window = nullptr;
    std::unique_ptr<Engine> engine;
};

struct WayAway {
    const char* name;
    bool hidden;   // minimised, or in the background
    bool focused;
};
const WayAway kWaysAway[] = {
    {"minimised or the home key", true, false},
    {"hidden but still focused", true, true},
    {"another window in front", false, false},
};

TEST(AwayFromGame, ALevelWaitsBehindItsPausePanelAndTheBackKeyResumes) {
    for (const WayAway& way : kWaysAway) {
        SCOPED_TRACE(way.name);
        Game g("Environment");
        g.drive();
        ASSERT_TRUE(g.on("Hud/Pause")) << "the level is being driven";
        ASSERT_TRUE(g.driving());
        ASSERT_FALSE(g.on("Panels/Pause"));

        g.window->setHidden(way.hidden);
        g.window->setFocused(way.focused);
        g.frames(1);
        // What the pause button does: the clock, the trucks, the cameras, the panel.
        EXPECT_TRUE(g.on("Panels/Pause"));
        EXPECT_FLOAT_EQ(g.engine->timeScale, 0.0f);
        EXPECT_FALSE(g.driving());
        EXPECT_FALSE(g.on("Cameras"));
        EXPECT_TRUE(Audio::mixer().paused());

        // Away for a while: hidden, nothing is drawn and no frame runs; each
        // call only waits for the window.
        const long drawn = g.engine->framesDrawn, counted = g.engine->frameCount;
        const double realtime = g.engine->realtime;
        const int waits = g.window->waits;
        g.frames(120);
        if (way.hidden) {
            EXPECT_EQ(g.engine->framesDrawn, drawn);
            EXPECT_EQ(g.engine->frameCount, counted);
            EXPECT_DOUBLE_EQ(g.engine->realtime, realtime);
            EXPECT_EQ(g.window->waits - waits, 120);
        } else {
            EXPECT_EQ(g.window->waits, waits) << "still on screen: frames run";
            EXPECT_GT(g.engine->framesDrawn, drawn);
        }

        // Back: the pause panel is what the player sees, the sound plays on.
        g.window->setHidden(false);
        g.window->setFocused(true);
        const long before = g.engine->framesDrawn;
        g.frames(1);
        EXPECT_TRUE(g.on("Panels/Pause"));
        EXPECT_FALSE(Audio::mixer().paused());
        EXPECT_EQ(g.engine->framesDrawn, before + 1) << "the lost picture is drawn at once";
        EXPECT_FLOAT_EQ(g.engine->timeScale, 0.0f);

        // The back key on the pause panel resumes; the quit prompt stays shut.
        g.window->back();
        g.frames(1);
        EXPECT_FALSE(g.on("Panels/Pause"));
        EXPECT_FALSE(g.on("QuitPrompt/Quit"));
        EXPECT_FLOAT_EQ(g.engine->timeScale, 1.0f);
        EXPECT_TRUE(g.driving());
        // Driving again, the back key pauses as leaving does; it never ends
        // the level behind the quit prompt.
        g.window->back();
        g.frames(1);
        EXPECT_TRUE(g.on("Panels/Pause"));
        EXPECT_FALSE(g.on("QuitPrompt/Quit"));
        EXPECT_FLOAT_EQ(g.engine->timeScale, 0.0f);
        EXPECT_FALSE(g.driving());
    }
}

// Nothing to pause before the level is handed over (the pause button is not
// shown), and a game-over panel over the HUD is not covered by the pause panel.
TEST(AwayFromGame, OnlyAShownPauseButtonIsPressed) {
    {
        Game g("Environment");
        g.engine->setPhysics(makePhysicsWorld());
        g.engine->start();
        g.frames(2);
        ASSERT_TRUE(g.on("Panels/LevelSelect"));
        g.window->setHidden(true);
        g.frames(3);
        g.window->setHidden(false);
        g.frames(1);
        EXPECT_FALSE(g.on("Panels/Pause"));
        EXPECT_FLOAT_EQ(g.engine->timeScale, 1.0f);
        EXPECT_TRUE(g.on("Panels/LevelSelect"));
    }
    Game g("Environment");
    g.drive();
    g.at("Panels/TimeUp").setActive(true);  // as the countdown leaves it at -2
    g.frames(1);
    ASSERT_TRUE(g.on("Hud/Pause")) << "still on, under the panel";
    g.window->setFocused(false);
    g.frames(1);
    EXPECT_FALSE(g.on("Panels/Pause"));
    EXPECT_TRUE(g.on("Panels/TimeUp"));
}

TEST(AwayFromGame, AnUnfocusedMenuKeepsDrawingSlowlyAndKeepsTime) {
    Game g("MainMenu");
    g.engine->start();
    g.frames(30);
    // Two seconds in front, then two behind another window, with a picture
    // that changes every frame (the road creeps across).
    UIRect& road = *g.at("Canvas/Road").get<UIRect>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            road.position.x += 1.0f;
            g.frames(1);
        }
    };
    long drawn = g.engine->framesDrawn;
    frames(120);
    const long focused = g.engine->framesDrawn - drawn;
    ASSERT_GT(focused, 100) << "the menu moves";
    g.window->setFocused(false);
    drawn = g.engine->framesDrawn;
    const double time = g.engine->time;
    frames(120);
    const long unfocused = g.engine->framesDrawn - drawn;
    EXPECT_TRUE(Audio::mixer().paused());
    EXPECT_GE(unfocused, 10) << "still drawn";
    EXPECT_LE(unfocused, 21) << "at most ten a second";
    EXPECT_NEAR(g.engine->time - time, 2.0, 1e-6) << "the menu's time goes on";
    EXPECT_EQ(g.window->waits, 0);
    EXPECT_EQ(g.engine->scene().name(), "MainMenu");
    g.window->setFocused(true);
    g.frames(1);
    EXPECT_FALSE(Audio::mixer().paused());
}

}  // namespace
}  // namespace ch::test
