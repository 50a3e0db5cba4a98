// Pedals and steering held by several fingers at once.
#include <gtest/gtest.h>

#include "core/ui/UISystem.h"
#include "UITestScene.h"

using namespace ch;
using namespace ch::uitest;

namespace {

struct Pedals {
    UIScene ui;
    UISystem sys;
    Object* gasObj;
    Object* brakeObj;
    HoldControl* gas;
    HoldControl* brake;

    Pedals() {
        sys.setScreenSize({1920, 1080});  // 1.5 screen pixels per reference pixel
        gasObj = element(*ui.canvas, "Gas", {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 200}});
        image(*gasObj);
        gas = gasObj->add<HoldControl>();
        gas->control = "gas";
        brakeObj = element(*ui.canvas, "Brake", {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {120, 200}});
        image(*brakeObj);
        brake = brakeObj->add<HoldControl>();
        brake->control = "brake";
    }
    void frame(std::vector<PointerEvent> events) { sys.handlePointers(events, ui.roots()); }
    vec2 at(Object* o) { return *sys.screenCenter(*o); }
};

PointerEvent ev(int id, vec2 p, PointerEvent::Kind k) { return {id, p, k}; }

TEST(HoldControl, TwoFingersHoldAndReleaseIndependently) {
    Pedals p;
    const vec2 g = p.at(p.gasObj), b = p.at(p.brakeObj);
    p.frame({ev(1, g, PointerEvent::Down), ev(2, b, PointerEvent::Down)});
    EXPECT_TRUE(p.gas->held());
    EXPECT_TRUE(p.brake->held());
    EXPECT_TRUE(p.gas->wentDown());
    EXPECT_TRUE(p.brake->wentDown());

    // Finger 1 slides off the pedal: still held until it lifts.
    p.frame({ev(1, g + vec2(-300, -150), PointerEvent::Move)});
    EXPECT_TRUE(p.gas->held());
    EXPECT_FALSE(p.gas->wentDown()) << "edges last one frame";
    EXPECT_EQ(p.gas->dragFromPress(), vec2(-200, -100)) << "in reference pixels";

    p.frame({ev(1, g, PointerEvent::Up)});
    EXPECT_FALSE(p.gas->held());
    EXPECT_TRUE(p.gas->wentUp());
    EXPECT_TRUE(p.brake->held()) << "the other finger still holds its pedal";
    EXPECT_FALSE(p.brake->wentUp());

    p.frame({ev(2, b, PointerEvent::Up)});
    EXPECT_FALSE(p.brake->held());
}

TEST(HoldControl, SecondFingerOnSamePedalKeepsItHeld) {
    Pedals p;
    const vec2 g = p.at(p.gasObj);
    p.frame({ev(1, g, PointerEvent::Down), ev(2, g + vec2(10, 0), PointerEvent::Down)});
    EXPECT_EQ(p.gas->fingerCount(), 2);
    p.frame({ev(1, g, PointerEvent::Up)});
    EXPECT_TRUE(p.gas->held());
    EXPECT_FALSE(p.gas->wentUp());
    p.frame({ev(2, g, PointerEvent::Up)});
    EXPECT_FALSE(p.gas->held());
}

TEST(HoldControl, QuickTapShowsBothEdgesInOneFrame) {
    Pedals p;
    const vec2 g = p.at(p.gasObj);
    p.frame({ev(1, g, PointerEvent::Down), ev(1, g, PointerEvent::Up)});
    EXPECT_FALSE(p.gas->held());
    EXPECT_TRUE(p.gas->wentDown());
    EXPECT_TRUE(p.gas->wentUp());
}

TEST(HoldControl, FingerThatStartsElsewhereNeverHolds) {
    Pedals p;
    const vec2 g = p.at(p.gasObj);
    p.frame({ev(1, vec2(960, 100), PointerEvent::Down)});
    p.frame({ev(1, g, PointerEvent::Move)});
    EXPECT_FALSE(p.gas->held());
}

TEST(HoldControl, HidingAHeldPedalLetsGo) {
    for (bool byImage : {false, true}) {
        Pedals p;
        const vec2 g = p.at(p.gasObj);
        p.frame({ev(1, g, PointerEvent::Down)});
        ASSERT_TRUE(p.gas->held());
        if (byImage)
            p.gasObj->get<UIImage>()->setEnabled(false);
        else
            p.gasObj->setActive(false);
        p.frame({});
        EXPECT_FALSE(p.gas->held()) << (byImage ? "image disabled" : "object off");
        EXPECT_TRUE(p.gas->wentUp());
        // Shown again with the finger still down: it is not held until a new press.
        p.gasObj->setActive(true);
        p.gasObj->get<UIImage>()->setEnabled(true);
        p.frame({ev(1, g + vec2(1, 0), PointerEvent::Move)});
        EXPECT_FALSE(p.gas->held());
        EXPECT_EQ(p.sys.hitTest(g, p.ui.roots()), p.gasObj);
    }
}

TEST(HoldControl, ScriptHoldAndFindControl) {
    Pedals p;
    HoldControl* gas = p.sys.findControl("gas", p.ui.roots());
    ASSERT_EQ(gas, p.gas);
    EXPECT_EQ(p.sys.findControl("handbrake", p.ui.roots()), nullptr);
    gas->setScriptHeld(true);
    EXPECT_TRUE(gas->held());
    p.frame({});
    EXPECT_TRUE(gas->wentDown()) << "a script hold shows its edge in the next frame's input";
    p.frame({});
    EXPECT_FALSE(gas->wentDown());
    gas->setScriptHeld(false);
    p.frame({});
    EXPECT_FALSE(gas->held());
    EXPECT_TRUE(gas->wentUp());
}

TEST(HoldControl, HeldPedalShowsPressed) {
    Pedals p;
    UIDrawList idle, held;
    p.sys.build(idle, p.ui.roots());
    p.frame({ev(1, p.at(p.gasObj), PointerEvent::Down)});
    p.sys.build(held, p.ui.roots());
    ASSERT_EQ(idle.quads.size(), 2u);
    ASSERT_EQ(held.quads.size(), 2u);
    EXPECT_LT(held.quads[0].max.y - held.quads[0].min.y, idle.quads[0].max.y - idle.quads[0].min.y);
    EXPECT_LT(held.quads[0].color.g, idle.quads[0].color.g);
    EXPECT_EQ(held.quads[1].max - held.quads[1].min, idle.quads[1].max - idle.quads[1].min) << "brake unchanged";
}

}  // namespace
