// Broken content in a window: the boot card shows the problems and stays
// until the player quits; a headless run still ends with the error at once.
#include <gtest/gtest.h>

#include <functional>

#include "app/GameLoop.h"
#include "engine/EngineHarness.h"
#include "core/LoadError.h"

namespace ch::test {
namespace {

// Starts the engine on a content folder with known mistakes and runs the game loop to see how the
// problems reach the player. With problems shown on screen, the loop puts up a card and keeps
// running until a back key or a tap on the button sets the engine's quit flag; without that,
// running frames throws. The choice is made before the engine starts, and the card is looked at
// only after some frames have run.
std::string brokenContent() { return std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/broken"; }

// The boot card of the broken fixture, run in a loop as a window run would.
struct BootOnBrokenContent {
    // Members are initialised in the order they are declared, so the harness, backends and stats
    // must stay above the loop, which is built from them.
    EngineHarness h{brokenContent(), "Boot"};
    Backends backends;  // no sound device: the loop only rests it
    RunStats stats;
    GameLoop loop{*h.engine, backends, stats, true, 1.0 / 60.0, false};

    explicit BootOnBrokenContent(bool onScreen) {
        if (onScreen) loop.showProblemsOnScreen();
        h.engine->start();
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60); ++i) loop.frame(1.0 / 60.0, 1.0 / 60.0);
    }
    vec2 quitCentre() const {
        // Both corners are filled in by quitButton for the current window size, so the tap follows
        // the button wherever the layout puts it.
        vec2 min, max;
        loop.problemCard()->quitButton(h.engine->window().size(), min, max);
        return (min + max) / 2.0f;
    }
    void tap(vec2 down, vec2 up) {
        // Six frames run after the press and six after the release, so the loop handles them as
        // separate steps of the tap.
        h.engine->queuePointer({0, down, PointerEvent::Down});
        seconds(0.1);
        h.engine->queuePointer({0, up, PointerEvent::Up});
        seconds(0.1);
    }
};

TEST(ProblemCard, ShowsTheFirstProblemsWhereTheyAreAndHowToQuit) {
    BootOnBrokenContent run(true);
    run.seconds(5);  // past the 3 s at which the main menu would come
    ASSERT_NE(run.loop.problemCard(), nullptr);
    const std::vector<std::string> lines = run.loop.problemCard()->lines();
    const std::vector<std::string> want{
        "The game cannot start: its content has problems",
        "scenes/MainMenu.yaml:12:43: button call 'PlayerPrefOilTanker.PurchaseCar9': PlayerPrefOilTanker has no "
        "handler 'PurchaseCar9' (it has CashDisable, PurchaseCar2, PurchaseCar3, Select1, Select2, Select3)",
        "scenes/MainMenu.yaml:15:43: button call 'NoSuchClass.Back': unknown class 'NoSuchClass'",
        "scenes/MainMenu.yaml:18:34: MeshRenderer.model: no file models/no_such_truck.yaml in " + brokenContent(),
        "scenes/MainMenu.yaml:21:31: UIImage.texture: no file textures/no_such_logo.png in " + brokenContent(),
        "... and 3 more: the terminal lists them all, as does crudehaul --check",
        "Press Escape or tap QUIT to close the game.",
        "QUIT",
    };
    // Four of the seven problems are spelled out, which leaves the "3 more" of the line after
    // them; problems() still holds all seven.
    EXPECT_EQ(lines, want);
    EXPECT_EQ(run.loop.problems().size(), 7u);  // every one of them for standard error and the exit status
    EXPECT_EQ(run.h.engine->scene().name(), "Boot");
}

TEST(ProblemCard, StaysUntilThePlayerQuits) {
    struct Case {
        const char* what;
        std::function<void(BootOnBrokenContent&)> act;
        bool quits;
    };
    // Quitting by pointer needs both the press and the release on the button, so the last case,
    // which lets go elsewhere, must leave the game running.
    const std::vector<Case> cases{
        {"nothing, for a minute", [](auto& r) { r.seconds(60); }, false},
        {"the back key", [](auto& r) { r.h.engine->queueBackKey(); r.seconds(0.1); }, true},
        {"a tap on QUIT", [](auto& r) { r.tap(r.quitCentre(), r.quitCentre()); }, true},
        {"a tap beside QUIT", [](auto& r) { r.tap(vec2(40, 40), vec2(40, 40)); }, false},
        {"a press on QUIT let go beside it", [](auto& r) { r.tap(r.quitCentre(), vec2(40, 40)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, so that a quit asked for in one cannot show up in the next.
        BootOnBrokenContent run(true);
        run.seconds(4);
        ASSERT_NE(run.loop.problemCard(), nullptr);
        c.act(run);
        EXPECT_EQ(run.h.engine->quitRequested, c.quits);
    }
}

TEST(ProblemCard, ABootSceneThatCannotLoadIsShownToo) {
    EngineHarness h{brokenContent(), "NoSuchBoot"};
    Backends backends;
    RunStats stats;
    GameLoop loop{*h.engine, backends, stats, true, 1.0 / 60.0, false};
    loop.showProblemsOnScreen();
    try {
        h.engine->start();
        FAIL() << "a missing boot scene loaded";
    } catch (const LoadError& e) {
        // Here the failure comes out of start() itself, before any frame, so the caller has to
        // hand the error to the loop for the card to appear.
        loop.refuse(e);
    }
    for (int i = 0; i < 120; ++i) loop.frame(1.0 / 60.0, 1.0 / 60.0);
    ASSERT_NE(loop.problemCard(), nullptr);
    EXPECT_EQ(loop.problemCard()->lines().at(1), "scenes/NoSuchBoot.yaml:1:1: no scene named 'NoSuchBoot'");
    EXPECT_FALSE(h.engine->quitRequested);
}

TEST(ProblemCard, HeadlessRunsStillEndWithTheErrorAtOnce) {
    BootOnBrokenContent run(false);
    // Starting the engine on this content does not throw; the refusal comes from the frames, so
    // only they are inside the check.
    EXPECT_THROW(run.seconds(5), ContentRefused);
    EXPECT_EQ(run.loop.problemCard(), nullptr);
}

}  // namespace
}  // namespace ch::test
