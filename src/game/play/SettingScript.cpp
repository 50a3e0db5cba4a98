/*
 * Steps three trucks together through a fixed table of steering modes, one row for each call of
 * the registered handler.
 */
#include "game/play/SettingScript.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<SettingScript> reg("SettingScript", [](auto& c) {
    c.field("OilTanker1", &SettingScript::OilTanker1)
        .field("OilTanker2", &SettingScript::OilTanker2)
        .field("OilTanker3", &SettingScript::OilTanker3)
        .handler("Setting", &SettingScript::Setting);
});

// Throws MissingReference when the truck's object carries no VehicleController, so the caller
// needs no check.
VehicleController& controllerOf(const Ref<Object>& truck) {
    VehicleController* v = truck->get<VehicleController>();
    if (!v) throw MissingReference();
    return *v;
}

struct Mode {
    bool steeringWheelMode, tiltSteering;
};
// What each press selects, by `count` before it.
constexpr Mode kModes[3] = {{true, false}, {false, true}, {false, false}};
}  // namespace

void SettingScript::Setting() {
    const Mode m = kModes[count];
    for (const Ref<Object>* truck : {&OilTanker1, &OilTanker2, &OilTanker3}) {
        VehicleController& v = controllerOf(*truck);
        v.steeringWheelMode = m.steeringWheelMode;
        v.tiltSteering = m.tiltSteering;
    }
    // Reached only once all three trucks are set, so a throw above leaves the row unchanged for
    // the next press; the remainder keeps the index inside kModes.
    count = (count + 1) % 3;
}

}  // namespace ch
