#include "game/levelsetup/TruckPlayerPref.h"

#include "core/PrefStore.h"
#include "core/Registry.h"
#include "core/vehicle/ChaseCamera.h"

namespace ch {

static const Registration<TruckPlayerPref> reg("TruckPlayerPref", [](auto& c) {
    c.field("ChaseCameraRig1", &TruckPlayerPref::ChaseCameraRig1)
        .field("ChaseCameraRig2", &TruckPlayerPref::ChaseCameraRig2)
        .field("ChaseCameraRig3", &TruckPlayerPref::ChaseCameraRig3)
        .field("OilTanker1", &TruckPlayerPref::OilTanker1)
        .field("OilTanker2", &TruckPlayerPref::OilTanker2)
        .field("OilTanker3", &TruckPlayerPref::OilTanker3);
});

// A key is read only while every key before it is other than 1. Trucks 1
// and 2 share one framing, truck 3 has its own.
void TruckPlayerPref::update() {
    int chosen = 0;
    if (Prefs::getInt("1CH") == 1) chosen = 1;
    else if (Prefs::getInt("2CH") == 1) chosen = 2;
    else if (Prefs::getInt("3CH") == 1) chosen = 3;
    if (chosen == 0) return;
    ChaseCamera::Cam12 = chosen != 3;
    ChaseCamera::Cam3 = chosen == 3;
    ChaseCameraRig1->setActive(chosen == 1);
    ChaseCameraRig2->setActive(chosen == 2);
    ChaseCameraRig3->setActive(chosen == 3);
    OilTanker1->setActive(chosen == 1);
    OilTanker2->setActive(chosen == 2);
    OilTanker3->setActive(chosen == 3);
}

}  // namespace ch
