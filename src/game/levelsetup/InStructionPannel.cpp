/*
 * Holds the level back behind an instruction panel until the player skips it. Coming on, it swaps
 * the two corner banners for the smart one. Skip starts the panel's animator and schedules t1,
 * which switches on the trucks' controllers, the controls and the HUD, then hides the panel. The
 * objects it switches are references registered as fields.
 */
#include "game/levelsetup/InStructionPannel.h"

#include "core/AdService.h"
#include "core/PartOf.h"
#include "core/Registry.h"
#include "core/anim/Animator.h"
#include "core/ui/UIImage.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<InStructionPannel> reg("InStructionPannel", [](auto& c) {
    c.field("Gas", &InStructionPannel::Gas)
        .field("HandBrake", &InStructionPannel::HandBrake)
        .field("Left", &InStructionPannel::Left)
        .field("Right", &InStructionPannel::Right)
        .field("Pause", &InStructionPannel::Pause)
        .field("Setting", &InStructionPannel::Setting)
        .field("Camera", &InStructionPannel::Camera)
        .field("DR", &InStructionPannel::DR)
        .field("Clock", &InStructionPannel::Clock)
        .field("Score", &InStructionPannel::Score)
        .field("InstructionPannel", &InStructionPannel::InstructionPannel)
        .field("InstructionPannelAnim", &InStructionPannel::InstructionPannelAnim)
        .field("OilTanker1", &InStructionPannel::OilTanker1)
        .field("OilTanker2", &InStructionPannel::OilTanker2)
        .field("OilTanker3", &InStructionPannel::OilTanker3)
        .field("GameTime", &InStructionPannel::GameTime)
        .handler("Skip", &InStructionPannel::Skip)
        .handler("t1", &InStructionPannel::t1)
        .invokes("t1");
});
}  // namespace

void InStructionPannel::start() {
    AdService::current().hideBanner(BannerSlot::TopRight);
    AdService::current().hideBanner(BannerSlot::TopLeft);
    AdService::current().showBanner(BannerSlot::Smart);
}

// No click here. A second press schedules a second hand-over.
void InStructionPannel::Skip() {
    partOf<Animator>(InstructionPannelAnim).setEnabled(true);
    // The call is made by name, so the string has to match the "t1" handler registered above.
    invoke("t1", 3.0f);
}

// The kit switches its pedal and button objects back on every frame in the
// modes that show them, so the images are what keeps them hidden until now.
void InStructionPannel::t1() {
    // Each step sets a fixed state, so running this twice is harmless unless something was
    // switched off in between. Skip pressed at 0 s and 1 s runs it at 3 s and 4 s, and the second
    // run would bring back a Pause object hidden at 3.5 s.
    GameTime->setActive(true);
    // A truck whose controller is off does not answer the controls, so driving begins here. All
    // three are enabled without asking which truck was chosen.
    partOf<VehicleController>(OilTanker1).setEnabled(true);
    partOf<VehicleController>(OilTanker2).setEnabled(true);
    partOf<VehicleController>(OilTanker3).setEnabled(true);
    Gas->setActive(true);
    HandBrake->setActive(true);
    Left->setActive(true);
    Right->setActive(true);
    partOf<UIImage>(Gas).setEnabled(true);
    partOf<UIImage>(HandBrake).setEnabled(true);
    partOf<UIImage>(Left).setEnabled(true);
    partOf<UIImage>(Right).setEnabled(true);
    Pause->setActive(true);
    Setting->setActive(true);
    Camera->setActive(true);
    DR->setActive(true);
    Clock->setActive(true);
    Score->setActive(true);
    InstructionPannel->setActive(false);
}

}  // namespace ch
