// A full-screen overlay (an ad) takes touches, but a finger lifted under it
// still lets go of the control it was holding before the overlay came up.
#include <gtest/gtest.h>

#include "engine/EngineHarness.h"
#include "core/ui/Canvas.h"
#include "core/ui/HoldControl.h"
#include "core/ui/Overlay.h"
#include "core/ui/UIImage.h"
#include "core/ui/UIRect.h"

namespace ch::test {
namespace {

struct CoverEverything : Overlay {
    bool handlePointer(const PointerEvent&, glm::ivec2) override { return true; }
    void draw(UIDrawList&, glm::ivec2) const override {}
};

TEST(OverlayTouch, ALiftedFingerReleasesAControlHeldBeforeTheOverlayCameUp) {
    EngineHarness h;
    h.engine->loadNow("Empty");
    Object* canvas = h.engine->scene().addRoot(std::make_unique<Object>("Canvas"));
    canvas->add<Canvas>();
    Object* pedal = canvas->createChild("Gas");
    pedal->add<UIRect>()->size = {200, 200};
    pedal->add<UIImage>();
    auto* hold = pedal->add<HoldControl>();
    hold->control = "gas";
    const vec2 centre(640, 360);

    h.engine->queuePointer({1, centre, PointerEvent::Down});
    h.frames(1);
    ASSERT_TRUE(hold->held());

    CoverEverything ad;
    h.engine->addOverlay(&ad);
    h.engine->queuePointer({1, centre, PointerEvent::Up});
    h.frames(1);
    EXPECT_FALSE(hold->held());
    // While it covers the screen, a new press does not reach the pedal.
    h.engine->queuePointer({2, centre, PointerEvent::Down});
    h.frames(1);
    EXPECT_FALSE(hold->held());
    h.engine->removeOverlay(&ad);
}

}  // namespace
}  // namespace ch::test
