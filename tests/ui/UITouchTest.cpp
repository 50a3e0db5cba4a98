// Topmost-first hit-testing and button presses.
#include <gtest/gtest.h>

#include <functional>

#include "engine/EngineHarness.h"
#include "core/Registry.h"
#include "core/ui/UISystem.h"
#include "UITestScene.h"

using namespace ch;
using namespace ch::uitest;

namespace {

class UITouchTarget : public Component {
public:
    int plays = 0, lockPresses = 0;
    Ref<Object> hide;
    void play() { ++plays; }
    void close() { hide->setActive(false); }
    void locked() { ++lockPresses; }
    void broken() {
        Ref<Object> empty;
        empty->setActive(false);  // an empty designer reference: ends the handler
        ++plays;
    }
};

const Registration<UITouchTarget> reg("UITouchTarget", [](auto& c) {
    c.handler("play", &UITouchTarget::play).handler("locked", &UITouchTarget::locked).handler("broken", &UITouchTarget::broken)
        .handler("close", &UITouchTarget::close);
});

const Place kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}};

UIButton* makeButton(Object& o, Object* target, const std::string& call) {
    auto* b = o.add<UIButton>();
    b->target = target;
    b->call = call;
    return b;
}

PointerEvent down(vec2 p, int id = 0) { return {id, p, PointerEvent::Down}; }
PointerEvent up(vec2 p, int id = 0) { return {id, p, PointerEvent::Up}; }

// A play button, and a lock over it wired to its own handler, as a locked entry is laid out.
struct LockedEntry {
    test::EngineHarness game;  // buttons call their handlers through the engine
    UIScene ui;
    UISystem sys;
    Object* logic;
    UITouchTarget* target;
    Object* button;
    Object* lock;

    LockedEntry() {
        logic = ui.scene.addRoot(std::make_unique<Object>("Logic"));
        target = logic->add<UITouchTarget>();
        sys.setScreenSize({1920, 1080});
        button = element(*ui.canvas, "Play", kCentre);
        image(*button);
        makeButton(*button, logic, "UITouchTarget.play");
        lock = element(*ui.canvas, "Lock", kCentre);
        image(*lock, vec4(0, 0, 0, 0.6f));
        makeButton(*lock, logic, "UITouchTarget.locked");
    }
    void tapCentre() {
        const vec2 c = *sys.screenCenter(*button);
        sys.handlePointers({down(c), up(c)}, ui.roots());
    }
};

struct LockCase {
    const char* name;
    std::function<void(LockedEntry&)> arrange;
    bool buttonGetsIt;
};

const LockCase kLockCases[] = {
    {"LockOnTakesThePress", [](LockedEntry&) {}, false},
    {"InactiveLockLetsItThrough", [](LockedEntry& e) { e.lock->setActive(false); }, true},
    {"LockWithDisabledImageLetsItThrough", [](LockedEntry& e) { e.lock->get<UIImage>()->setEnabled(false); }, true},
    {"LockUnderInactiveParentLetsItThrough",
     [](LockedEntry& e) {
         Object* group = element(*e.ui.canvas, "Group", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
         Object* lock2 = element(*group, "Lock2", kCentre);
         image(*lock2);
         e.lock->setActive(false);
         group->setActive(false);
     },
     true},
    {"PlainPanelOverButtonBlocks",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         image(*element(*e.ui.canvas, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
     },
     false},
    {"PanelThatIsNoRaycastTargetLetsItThrough",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         image(*element(*e.ui.canvas, "Glow", kCentre))->raycastTarget = false;
     },
     true},
    {"TextWithoutImageDoesNotBlock",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         element(*e.ui.canvas, "Label", kCentre)->add<UIText>()->text = "PLAY";
     },
     true},
    {"LockOnLowerCanvasIsUnderTheButton",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         Object* under = e.ui.addCanvas("Under", -1);
         image(*element(*under, "Lock", kCentre));
     },
     true},
    {"LockOnHigherCanvasIsOverTheButton",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         e.ui.canvas->get<Canvas>()->order = 5;
         Object* over = e.ui.addCanvas("Over", 10);
         image(*element(*over, "Lock", kCentre));
     },
     false},
    {"DisabledCanvasTakesNothing",
     [](LockedEntry& e) {
         e.lock->setActive(false);
         Object* over = e.ui.addCanvas("Over", 10);
         image(*element(*over, "Lock", kCentre));
         over->get<Canvas>()->setEnabled(false);
     },
     true},
};

class UILock : public ::testing::TestWithParam<LockCase> {};

TEST_P(UILock, TouchGoesToTopmostElement) {
    LockedEntry e;
    GetParam().arrange(e);
    const bool toButton = GetParam().buttonGetsIt;
    EXPECT_EQ(e.sys.hitTest(*e.sys.screenCenter(*e.button), e.ui.roots()) == e.button, toButton);
    e.tapCentre();
    EXPECT_EQ(e.target->plays, toButton ? 1 : 0);
    EXPECT_EQ(e.target->lockPresses, GetParam().name == std::string("LockOnTakesThePress") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UILock, ::testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIButtonPress, FiresOnPressOnceAndShowsPressed) {
    LockedEntry e;
    e.lock->setActive(false);
    const vec2 c = *e.sys.screenCenter(*e.button);
    UIDrawList idle, pressed;
    e.sys.build(idle, e.ui.roots());

    e.sys.handlePointers({down(c)}, e.ui.roots());
    EXPECT_EQ(e.target->plays, 1) << "fires when the finger goes down";
    e.sys.build(pressed, e.ui.roots());
    ASSERT_EQ(idle.quads.size(), 1u);
    ASSERT_EQ(pressed.quads.size(), 1u);
    EXPECT_LT(pressed.quads[0].max.x - pressed.quads[0].min.x, idle.quads[0].max.x - idle.quads[0].min.x);
    EXPECT_LT(pressed.quads[0].color.r, idle.quads[0].color.r);

    e.sys.handlePointers({{0, c + vec2(3, 0), PointerEvent::Move}}, e.ui.roots());
    e.sys.handlePointers({up(c)}, e.ui.roots());
    EXPECT_EQ(e.target->plays, 1) << "moving and lifting do not fire again";
    e.tapCentre();
    EXPECT_EQ(e.target->plays, 2);
    e.sys.handlePointers({down(vec2(5, 5)), up(vec2(5, 5))}, e.ui.roots());
    EXPECT_EQ(e.target->plays, 2) << "a touch beside the button";
}

// A control that acts while held hears when its press ends, however it ends.
TEST(UIButtonPress, TheReleaseCallComesWhenThePressEndsHoweverItEnds) {
    const struct {
        const char* how;
        std::function<void(LockedEntry&, vec2)> end;
    } ends[] = {
        {"lifted", [](LockedEntry& e, vec2 c) { e.sys.handlePointers({up(c)}, e.ui.roots()); }},
        {"lifted off the button", [](LockedEntry& e, vec2) { e.sys.handlePointers({up(vec2(5, 5))}, e.ui.roots()); }},
        {"button switched off under the finger",
         [](LockedEntry& e, vec2) {
             e.button->setActive(false);
             e.sys.handlePointers({}, e.ui.roots());
         }},
        {"every finger let go (the window lost focus)", [](LockedEntry& e, vec2) { e.sys.letGoAll(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        LockedEntry e;
        e.lock->setActive(false);
        e.button->get<UIButton>()->release = "UITouchTarget.locked";
        const vec2 c = *e.sys.screenCenter(*e.button);
        e.sys.handlePointers({down(c)}, e.ui.roots());
        EXPECT_EQ(e.target->plays, 1);
        EXPECT_EQ(e.target->lockPresses, 0) << "no release while held";
        e.sys.handlePointers({{0, c + vec2(3, 0), PointerEvent::Move}}, e.ui.roots());
        EXPECT_EQ(e.target->lockPresses, 0);
        end.end(e, c);
        EXPECT_EQ(e.target->lockPresses, 1);
        e.sys.handlePointers({up(c)}, e.ui.roots());
        EXPECT_EQ(e.target->lockPresses, 1) << "once per press";
    }
}

TEST(UIButtonPress, NotInteractableBlocksButCallsNothing) {
    LockedEntry e;
    e.lock->setActive(false);
    e.button->get<UIButton>()->interactable = false;
    EXPECT_EQ(e.sys.hitTest(*e.sys.screenCenter(*e.button), e.ui.roots()), e.button);
    e.tapCentre();
    EXPECT_EQ(e.target->plays, 0);
}

TEST(UIButtonPress, EmptyTargetMissingHandlerAndEmptyReferenceEndQuietly) {
    LockedEntry e;
    e.lock->setActive(false);
    auto* b = e.button->get<UIButton>();
    b->target = nullptr;
    EXPECT_FALSE(b->press());
    b->target = e.logic;
    b->call = "UITouchTarget.nope";
    EXPECT_FALSE(b->press());
    b->call = "UITouchTarget.broken";
    e.tapCentre();
    EXPECT_EQ(e.target->plays, 0) << "the handler ended at the empty reference";
    b->call = "UITouchTarget.play";
    e.logic->destroy();
    EXPECT_FALSE(b->press()) << "a destroyed target reads as empty";
}

TEST(UIButtonPress, LaterTouchesOfTheSameFrameSeeWhatAHandlerChanged) {
    // The lock's press closes it; a second finger in the same frame reaches the button under it.
    LockedEntry e;
    e.target->hide = e.lock;
    e.lock->get<UIButton>()->call = "UITouchTarget.close";
    const vec2 c = *e.sys.screenCenter(*e.button);
    e.sys.handlePointers({down(c, 1), up(c, 1), down(c, 2)}, e.ui.roots());
    EXPECT_FALSE(e.lock->activeSelf());
    EXPECT_EQ(e.target->plays, 1);
}

}  // namespace
