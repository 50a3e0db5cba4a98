#include "game/play/LevelComplete.h"

#include "core/AdService.h"
#include "core/Cash.h"
#include "core/PartOf.h"
#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/RigidBody.h"
#include "core/audio/AudioSource.h"
#include "core/ui/UIImage.h"
#include "core/vehicle/VehicleController.h"
#include "game/play/GameTime.h"

namespace ch {

namespace {
const Registration<LevelComplete> reg("LevelComplete", [](auto& c) {
    c.field("Gas", &LevelComplete::Gas)
        .field("HandBrake", &LevelComplete::HandBrake)
        .field("Left", &LevelComplete::Left)
        .field("Right", &LevelComplete::Right)
        .field("Pause", &LevelComplete::Pause)
        .field("Setting", &LevelComplete::Setting)
        .field("Camera", &LevelComplete::Camera)
        .field("DR", &LevelComplete::DR)
        .field("Clock", &LevelComplete::Clock)
        .field("Score", &LevelComplete::Score)
        .field("OilTanker1", &LevelComplete::OilTanker1)
        .field("OilTanker2", &LevelComplete::OilTanker2)
        .field("OilTanker3", &LevelComplete::OilTanker3)
        .field("GameTime", &LevelComplete::GameTime)
        .field("ChaseCameraRig", &LevelComplete::ChaseCameraRig)
        .field("LevelComplete1", &LevelComplete::LevelComplete1)
        .field("EndCamera1", &LevelComplete::EndCamera1)
        .field("EndCamera2", &LevelComplete::EndCamera2)
        .field("EndCamera3", &LevelComplete::EndCamera3)
        .field("Level", &LevelComplete::Level)
        .field("MagicRing", &LevelComplete::MagicRing)
        .field("LCTrigger", &LevelComplete::LCTrigger)
        .field("LevelCompleteSound", &LevelComplete::LevelCompleteSound)
        .handler("t1", &LevelComplete::t1)
        .invokes("t1");
});

void makeKinematic(const Ref<Object>& truck) { partOf<RigidBody>(truck).setKinematic(true); }

// A trigger volume is a box collider without contact response.
void disableBoxCollider(const Ref<Object>& volume) { partOf<BoxCollider>(volume).setEnabled(false); }
}  // namespace

// No flag against a second run: the finish volume's collider, switched off
// at step 9, is what keeps it from reporting another entry. A truck that
// rolls in after the time-out or stuck in the mud finishes nothing.
void LevelComplete::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    if (!endsLevel()) return;
    partOf<VehicleController>(OilTanker1).setEnabled(false);
    partOf<VehicleController>(OilTanker2).setEnabled(false);
    partOf<VehicleController>(OilTanker3).setEnabled(false);
    makeKinematic(OilTanker1);
    makeKinematic(OilTanker2);
    makeKinematic(OilTanker3);
    EndCamera1->setActive(true);
    EndCamera2->setActive(true);
    EndCamera3->setActive(true);
    ChaseCameraRig->setActive(false);
    Gas->setActive(false);
    HandBrake->setActive(false);
    Left->setActive(false);
    Right->setActive(false);
    GameTime->setActive(false);
    partOf<UIImage>(Gas).setEnabled(false);
    partOf<UIImage>(HandBrake).setEnabled(false);
    partOf<UIImage>(Left).setEnabled(false);
    partOf<UIImage>(Right).setEnabled(false);
    Pause->setActive(false);
    Setting->setActive(false);
    Camera->setActive(false);
    DR->setActive(false);
    Clock->setActive(false);
    Score->setActive(false);
    MagicRing->setActive(false);
    disableBoxCollider(LCTrigger);
    LevelCompleteSound->play();
    Prefs::setInt("P", addCash(Prefs::getInt("P"), 100));
    // No truck has run yet: nothing to silence, and the finish still goes on.
    if (VehicleController* current = VehicleController::current()) current->stopSounds();
    invoke("t1", 4.0f);
}

// The level's timer settles which ending is the one; a finish wired to none
// goes on to its steps (and ends at the one that wants the timer).
bool LevelComplete::endsLevel() {
    ch::GameTime* timer = GameTime ? GameTime->get<ch::GameTime>() : nullptr;
    return !timer || timer->endLevel(*this);
}

void LevelComplete::t1() {
    Level->setActive(false);
    EndCamera1->setActive(false);
    EndCamera2->setActive(false);
    EndCamera3->setActive(false);
    LevelComplete1->setActive(true);
    AdService::current().showBanner(BannerSlot::TopRight);
    AdService::current().showBanner(BannerSlot::TopLeft);
    AdService::current().gameplayBreak();
    AdService::current().hideBanner(BannerSlot::Smart);
}

}  // namespace ch
