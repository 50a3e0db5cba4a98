// A gamepad working a menu (tests/fixtures/pad): the d-pad or stick steps the
// focus to the nearest button that way, never to one under a panel; the south
// button presses the focused one, the east button (the back key) presses the
// back button; a touch drops the focus; on the driving screen the pad drives.
// The focused button wears a ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineHarness.h"
#include "engine/Recorder.h"
#include "core/ui/UIDrawList.h"
#include "core/ui/UISystem.h"

namespace ch::test {
namespace {

struct PadMenu {
    PadMenu() {
        EngineConfig c;
        c.contentDir = std::string(CRUDEHAUL_TEST_DIR) + "/fixtures/pad";
        c.bootScene = "Menu";
        c.headless = c.simulatedClock = true;
        auto w = std::make_unique<HeadlessWindow>();
        window = w.get();
        engine = std::make_unique<Engine>(c, prefs, std::move(w), std::make_unique<HeadlessRenderer>());
        engine->start();
        engine->frame(1.0 / 60.0);
        log().clear();
    }
    void step(glm::ivec2 d) {
        window->nav(d);
        engine->frame(1.0 / 60.0);
    }
    void press() {
        window->navPress();
        engine->frame(1.0 / 60.0);
    }
    std::string focus() {
        Object* o = engine->ui().focused();
        return o ? o->name() : "(none)";
    }
    PrefStore prefs;
    HeadlessWindow* window = nullptr;
    std::unique_ptr<Engine> engine;
};

const glm::ivec2 R{1, 0}, L{-1, 0}, U{0, -1}, D{0, 1};

struct Walk {
    std::vector<glm::ivec2> steps;  // the first only shows the focus
    const char* focus;
};
const Walk kWalks[] = {
    {{R}, "Middle"},          // nearest the middle of the screen
    {{R, R}, "Right"},
    {{R, L}, "Left"},
    {{R, D}, "Below"},
    {{R, U}, "High"},         // the nearer in line of the two above
    {{R, R, U}, "High"},
    {{R, L, U}, "Back"},
    {{R, D, L}, "Left"},      // not the covered one, although it is nearer in line
    {{R, L, D}, "Below"},
    {{R, D, D}, "Below"},     // nothing further: the focus stays
    {{R, R, R}, "Right"},
};

TEST(GamepadFocus, StepsGoToTheNearestReachableButtonThatWay) {
    for (const Walk& w : kWalks) {
        PadMenu m;
        std::string trace;
        for (glm::ivec2 s : w.steps) {
            m.step(s);
            trace += " (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
        }
        EXPECT_EQ(m.focus(), w.focus) << "after" << trace;
    }
}

TEST(GamepadFocus, SouthPressesTheFocusedButtonAndEastTheBackButton) {
    PadMenu m;
    m.step(R);
    m.step(R);
    m.press();
    EXPECT_EQ(log(), std::vector<std::string>{"Right.ping"});
    log().clear();
    m.window->back();
    m.engine->frame(1.0 / 60.0);
    EXPECT_EQ(log(), std::vector<std::string>{"Back.ping"});
    EXPECT_FALSE(m.engine->input().backDown) << "spent on the back button: the scene does not see it";
    // Without a back button on screen the back key is the scene's.
    m.engine->scene().find("Canvas/Back")->setActive(false);
    m.window->back();
    m.engine->frame(1.0 / 60.0);
    EXPECT_TRUE(m.engine->input().backDown);
}

TEST(GamepadFocus, TheFocusedButtonWearsARingATouchDropsIt) {
    PadMenu m;
    auto ringQuads = [&] {
        UIDrawList list;
        m.engine->ui().build(list, m.engine->allRoots());
        const ScreenRect button = *m.engine->ui().screenRect(*m.engine->scene().find("Canvas/Middle"));
        int rings = 0;
        for (const UIQuad& q : list.quads)
            rings += q.color == vec4(1.0f) && q.min.x < button.min.x - 8 && q.max.y > button.max.y + 8 &&
                     q.max.x < button.max.x + 14;
        return rings;
    };
    EXPECT_EQ(ringQuads(), 0);
    m.step(R);
    EXPECT_EQ(m.focus(), "Middle");
    EXPECT_EQ(ringQuads(), 1);
    m.engine->queuePointer({0, vec2(5, 700), PointerEvent::Down});
    m.engine->frame(1.0 / 60.0);
    EXPECT_EQ(m.focus(), "(none)");
    EXPECT_EQ(ringQuads(), 0);
}

TEST(GamepadFocus, OnTheDrivingScreenThePadDrives) {
    PadMenu m;
    m.step(R);
    m.engine->scene().find("Canvas/Pedal")->setActive(true);
    m.step(R);
    m.press();
    EXPECT_EQ(m.focus(), "Middle");
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace ch::test
