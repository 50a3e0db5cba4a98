// The frame itself: the order of its steps, prefs on disk at its end, and the
// cap on physics steps that slows the game instead of letting it spiral.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/Routine.h"
#include "core/SceneManager.h"
#include "kit/TestBackends.h"
#include "core/ui/UISystem.h"
#include "prefs/PrefTestDir.h"

namespace ch::test {
namespace {

std::vector<std::string> g_log;
void note(const std::string& s) { g_log.push_back(s); }

// Logs each kind of game code it runs; once armed, its next per-frame step
// writes a pref, schedules a call due at once and asks for the next scene.
class FrameProbe : public Component {
public:
    std::string label;
    bool armed = false;
    void created() override {
        note(label + ".created");
        startRoutine(ticks());
    }
    void update() override {
        note(label + ".update");
        if (!armed) return;
        armed = false;
        Prefs::setInt("Frame", 7);
        invoke("delayed", 0.0f);
        SceneManager::load("FrameOrderNext");
    }
    void triggerEnter(const std::string& tag) override { note(label + ".trigger:" + tag); }
    void pressed() { note(label + ".input"); }
    void delayed() { note(label + ".delayed"); }
    Routine ticks() {
        for (;;) {
            co_await nextFrame();
            note(label + ".routine");
        }
    }
};

const Registration<FrameProbe> reg("TestFrameProbe", [](auto& c) {
    c.field("label", &FrameProbe::label).handler("pressed", &FrameProbe::pressed).handler("delayed", &FrameProbe::delayed)
        .invokes("delayed");
});

// Counts steps; on its first step after `fireTrigger` it reports a trigger.
struct ProbePhysics : PhysicsWorld {
    Engine* engine = nullptr;
    int steps = 0;
    bool fireTrigger = false;
    void fixedStep(float) override {
        ++steps;
        note("physics");
        if (!fireTrigger) return;
        fireTrigger = false;
        engine->dispatchTrigger(*engine->scene().find("Probe"), *engine->scene().find("Other"), true);
    }
};

struct ProbeRenderer : HeadlessRenderer {
    ProbeRenderer() : HeadlessRenderer(true) {}
    void render(const RenderInput& in) override {
        note("render");
        HeadlessRenderer::render(in);
    }
};

struct ProbeStorage : PrefStorage {
    std::map<std::string, PrefValue> loadAll() override { return {}; }
    bool commit(const std::map<std::string, PrefValue>&, std::string&) override {
        note("flush");
        return true;
    }
};

struct ProbeGame {
    PrefStore prefs{std::make_unique<ProbeStorage>()};
    ProbePhysics* physics = nullptr;
    std::unique_ptr<Engine> engine;
    explicit ProbeGame(const std::string& boot = "FrameOrder") {
        EngineConfig c;
        c.contentDir = fixtureContent();
        c.bootScene = boot;
        c.headless = c.simulatedClock = true;
        c.keepAliveSeconds = 0;  // a picture every frame, changed or not
        engine = std::make_unique<Engine>(c, prefs, std::make_unique<HeadlessWindow>(),
                                          std::make_unique<ProbeRenderer>());
        auto p = std::make_unique<ProbePhysics>();
        p->engine = engine.get();
        physics = p.get();
        engine->setPhysics(std::move(p));
        engine->start();
    }
};

TEST(FrameOrder, EveryKindOfGameCodeRunsInItsPlace) {
    ProbeGame g;
    g.engine->frame(1.0 / 60);  // the routine is waiting for its next frame from here
    g_log.clear();

    g.engine->scene().find("Probe")->get<FrameProbe>()->armed = true;
    g.physics->fireTrigger = true;
    const auto centre = *g.engine->ui().screenCenter(*g.engine->scene().find("Canvas/Button"));
    g.engine->queuePointer({0, centre, PointerEvent::Down});
    g.engine->queuePointer({0, centre, PointerEvent::Up});
    g.engine->frame(1.0 / 60);  // two physics steps of 1/120 s

    const std::vector<std::string> want{
        "probe.input",                                 // 1. input and buttons
        "physics", "probe.trigger:Player", "physics",  // 2. physics, triggers after each step
        "probe.update",                                // 3. per-frame steps
        "probe.routine", "probe.delayed",              // 4. calls and routines due, oldest first
        "next.created", "next.update",                 // 5. the load, and the new scene's first steps
        "flush",                                       // 6. prefs
        "render",                                      // 7. the picture
    };
    EXPECT_EQ(g_log, want);
}

TEST(FrameOrder, TheBootScenesFirstStepsRunBeforeItsFirstTouch) {
    ProbeGame g;
    g_log.clear();
    const auto centre = *g.engine->ui().screenCenter(*g.engine->scene().find("Canvas/Button"));
    g.engine->queuePointer({0, centre, PointerEvent::Down});
    g.engine->frame(1.0 / 60);
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "probe.update");
    EXPECT_EQ(g_log[1], "probe.input");
}

TEST(FrameOrder, ASlowFrameRunsEightStepsAndGameTimeKeepsWithPhysics) {
    ProbeGame g;
    g.engine->frame(0.5);
    EXPECT_EQ(g.physics->steps, 8);
    EXPECT_NEAR(g.engine->time, 8.0 / 120, 1e-6) << "game time is what physics simulated";
    EXPECT_NEAR(g.engine->deltaTime, 8.0 / 120, 1e-6);
    EXPECT_NEAR(g.engine->realtime, 0.5, 1e-9);
    g.engine->frame(1.0 / 60);
    EXPECT_EQ(g.physics->steps, 10) << "nothing of the slow frame is owed afterwards";
    g.engine->timeScale = 0;
    g.engine->frame(0.5);
    EXPECT_EQ(g.physics->steps, 10);
    EXPECT_NEAR(g.engine->time, 10.0 / 120, 1e-6);
}

TEST(FrameOrder, APrefWrittenInAFrameIsInTheFileRightAfterIt) {
    PrefTestDir dir;
    const std::string path = dir.path("prefs.sqlite3");
    auto store = openSaveFile(path);
    EngineConfig c;
    c.contentDir = fixtureContent();
    c.bootScene = "FrameOrder";
    c.headless = c.simulatedClock = true;
    Engine e(c, *store, std::make_unique<HeadlessWindow>(), std::make_unique<HeadlessRenderer>());
    e.start();
    e.frame(1.0 / 60);
    e.scene().find("Probe")->get<FrameProbe>()->armed = true;
    e.frame(1.0 / 60);

    // The bytes on disk, as a process started after a crash would read them.
    const std::string copy = test::copyOnDisk(path, dir.path("copy.sqlite3"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = 'Frame'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << "not on disk after the frame that wrote it";
    EXPECT_EQ(sqlite3_column_int(st, 0), 7);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

class ThrowingStep : public Component {
public:
    void update() override { throw std::runtime_error("wheel fell off"); }
};
const Registration<ThrowingStep> throwingReg("TestThrowingStep", [](auto&) {});

TEST(FrameFailures, AFailingStepIsReportedOnceAndTheFrameGoesOn) {
    ProbeGame g;
    g.engine->frame(1.0 / 60);
    g.engine->scene().find("Other")->add<ThrowingStep>();
    g_log.clear();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) g.engine->frame(1.0 / 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "crudehaul: TestThrowingStep.update on Other failed: wheel fell off; the game goes on\n");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "probe.update"), 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "render"), 3);
}

// Schedules a handler it never declared: a slip the engine reports, not a
// call that silently never comes.
class UndeclaredInvoke : public Component {
public:
    void update() override { invoke("later", 1.0f); }
    void later() {}
};
const Registration<UndeclaredInvoke> undeclaredReg("TestUndeclaredInvoke",
                                                   [](auto& c) { c.handler("later", &UndeclaredInvoke::later); });

TEST(FrameFailures, AnUndeclaredDelayedCallIsReportedAndNotScheduled) {
    ProbeGame g;
    g.engine->frame(1.0 / 60);
    g.engine->scene().find("Other")->add<UndeclaredInvoke>();
    const size_t pending = g.engine->scheduler().pending();
    testing::internal::CaptureStderr();
    g.engine->frame(1.0 / 60);
    g.engine->frame(1.0 / 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TestUndeclaredInvoke.update on Other failed: invoke(\"later\")"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "reported once";
    EXPECT_EQ(g.engine->scheduler().pending(), pending);
}

TEST(FrameFailures, ASceneThatFailsToLoadLeavesTheOldOneRunning) {
    ProbeGame g;
    g.engine->frame(1.0 / 60);
    g.engine->requestLoad("Broken");
    testing::internal::CaptureStderr();
    g.engine->frame(1.0 / 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Broken.yaml:"), std::string::npos) << err;
    EXPECT_NE(err.find("staying in scene FrameOrder"), std::string::npos) << err;
    EXPECT_EQ(g.engine->scene().name(), "FrameOrder");
    g_log.clear();
    g.engine->frame(1.0 / 60);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "probe.update"), 1) << "the old scene still runs";
}

}  // namespace
}  // namespace ch::test
