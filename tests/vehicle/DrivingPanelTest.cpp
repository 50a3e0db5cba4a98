// The forward/reverse switch and the steering-mode button of the driving panel.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/ui/UIImage.h"
#include "game/play/DrivingScript.h"
#include "game/play/SettingScript.h"
#include "vehicle/TrackFixture.h"

namespace ch {
namespace {

struct PanelState {
    bool rb, fb, gas, gasImage, brake, brakeImage;
    bool operator==(const PanelState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PanelState& s) {
    return os << "RB " << s.rb << " FB " << s.fb << " Gas " << s.gas << "/" << s.gasImage << " Brake " << s.brake
              << "/" << s.brakeImage;
}

// A panel laid out by hand, so the vehicle kit does not touch the pedals.
struct Panel {
    test::EngineHarness h;
    Object* root;
    DrivingScript* script;
    Panel() {
        h.engine->start();
        root = h.engine->scene().addRoot(std::make_unique<Object>("Panel"));
        for (const char* n : {"Gas", "Brake", "RB", "FB"}) {
            Object* o = root->createChild(n);
            o->add<UIImage>();
        }
        script = root->add<DrivingScript>();
        script->Gas = root->find("Gas");
        script->Brake = root->find("Brake");
        script->RB = root->find("RB");
        script->FB = root->find("FB");
        // Forward driving as laid out.
        root->find("FB")->setActive(false);
        root->find("Brake")->setActive(false);
        root->find("Brake")->get<UIImage>()->setEnabled(false);
    }
    PanelState state() const {
        auto on = [&](const char* n) { return root->find(n)->activeSelf(); };
        auto img = [&](const char* n) { return root->find(n)->get<UIImage>()->enabled(); };
        return {on("RB"), on("FB"), on("Gas"), img("Gas"), on("Brake"), img("Brake")};
    }
    void press(const char* handler) { ASSERT_TRUE(h.engine->callHandler(*script, handler)); }
};

const PanelState kForward{true, false, true, true, false, false};
const PanelState kReverse{false, true, false, false, true, true};

struct Presses {
    std::vector<const char*> handlers;
    PanelState after;
};

class DrivingPanel : public ::testing::TestWithParam<Presses> {};

TEST_P(DrivingPanel, LeavesThePanelInForwardOrReverseDriving) {
    Panel p;
    EXPECT_EQ(p.state(), kForward);
    for (const char* h : GetParam().handlers) p.press(h);
    EXPECT_EQ(p.state(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DrivingPanel,
    ::testing::Values(Presses{{"ReverseButton"}, kReverse}, Presses{{"ReverseButton", "ReverseButton"}, kReverse},
                      Presses{{"ReverseButton", "ForwardButton"}, kForward}, Presses{{"ForwardButton"}, kForward},
                      Presses{{"ReverseButton", "ForwardButton", "ReverseButton"}, kReverse}));

TEST(DrivingPanelSteps, APedalWithoutAnImageEndsTheHandlerAtThatStep) {
    Panel p;
    Object* bare = p.root->createChild("BareGas");
    p.script->Gas = bare;
    p.press("ReverseButton");
    // Steps 1 to 3 ran (RB off, FB on, Gas off); the brake was never reached.
    EXPECT_FALSE(p.root->find("RB")->activeSelf());
    EXPECT_TRUE(p.root->find("FB")->activeSelf());
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_FALSE(p.root->find("Brake")->activeSelf());
}

struct ModeRow {
    int presses;
    bool wheel, tilt;
    int countAfter;
};

class SteeringModeButton : public ::testing::TestWithParam<ModeRow> {};

TEST_P(SteeringModeButton, SetsTheModeOnAllThreeTrucksWhateverTheyWere) {
    test::Track t;
    auto* setting = static_cast<SettingScript*>(t.obj("Hud").getByClass("SettingScript"));
    // Scene starts the trucks in a mixed state; the first press does not look.
    auto controller = [&](int n) { return t.obj("OilTanker" + std::to_string(n)).get<VehicleController>(); };
    controller(1)->tiltSteering = true;
    controller(2)->steeringWheelMode = true;
    for (int i = 0; i < GetParam().presses; ++i) ASSERT_TRUE(t.h.engine->callHandler(*setting, "Setting"));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("truck " + std::to_string(n));
        EXPECT_EQ(controller(n)->steeringWheelMode, GetParam().wheel);
        EXPECT_EQ(controller(n)->tiltSteering, GetParam().tilt);
    }
    EXPECT_EQ(setting->count, GetParam().countAfter);
}

INSTANTIATE_TEST_SUITE_P(Presses, SteeringModeButton,
                         ::testing::Values(ModeRow{1, true, false, 1}, ModeRow{2, false, true, 2},
                                           ModeRow{3, false, false, 0}, ModeRow{4, true, false, 1}));

TEST(SteeringModeButtonSteps, AMissingTruckEndsThePressBeforeTheCountMoves) {
    test::Track t;
    auto* setting = static_cast<SettingScript*>(t.obj("Hud").getByClass("SettingScript"));
    setting->OilTanker2 = nullptr;
    ASSERT_TRUE(t.h.engine->callHandler(*setting, "Setting"));
    EXPECT_TRUE(t.obj("OilTanker1").get<VehicleController>()->steeringWheelMode);
    EXPECT_FALSE(t.obj("OilTanker3").get<VehicleController>()->steeringWheelMode);
    EXPECT_EQ(setting->count, 0);
}

}  // namespace
}  // namespace ch
