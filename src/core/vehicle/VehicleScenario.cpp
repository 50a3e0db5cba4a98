/*
 * Backs the script commands that hold driving controls and run the autopilot. Holds are names in
 * one shared set: vehicleHold changes it and held reads it, so a hold lasts until it is released
 * or releaseAll empties the set. Turning the autopilot on and asking for advice both go through
 * truckOnRoute, which yields the truck and its nearest route or fills in the error.
 */
#include "core/vehicle/VehicleScenario.h"

#include <set>

#include "core/Scene.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
std::set<std::string>& holds() {
    static std::set<std::string> h;
    return h;
}
const std::set<std::string> kControls{"gas", "brake", "handbrake", "left", "right"};
}  // namespace

bool VehicleScenario::held(const std::string& control) { return holds().count(control) > 0; }

void VehicleScenario::releaseAll() { holds().clear(); }

// An unknown name is refused for a release too, and the set stays as it was. Holding "gas" twice
// keeps one entry, so a single release ends it.
bool vehicleHold(const std::string& control, bool held, std::string& error) {
    if (!kControls.count(control)) {
        error = "unknown control '" + control + "' (expected gas, brake, handbrake, left or right)";
        return false;
    }
    if (held) {
        holds().insert(control);
    } else {
        holds().erase(control);
    }
    return true;
}

namespace {
// The truck being driven and the route it is on: the one switched on that
// passes nearest the truck. Null with `error` saying why.
VehicleController* truckOnRoute(const Route*& route, std::string& error) {
    VehicleController* v = VehicleController::current();
    if (!v) {
        error = "no truck is being driven in this scene";
        return nullptr;
    }
    // The current controller is the last one that began running, so it may have been switched off
    // since.
    if (!v->isActiveAndEnabled()) {
        error = "no truck is being driven (its controller is off)";
        return nullptr;
    }
    route = Route::nearest(v->object().position());
    if (!route) {
        error = "no route is switched on in scene '" + v->object().scene()->name() + "'";
        return nullptr;
    }
    return v;
}
}  // namespace

bool vehicleAutopilot(bool on, std::string& error) {
    if (!on) {
        // Off succeeds even with no truck to act on.
        if (VehicleController* v = VehicleController::current()) v->disengageAutopilot();
        return true;
    }
    const Route* route = nullptr;
    VehicleController* v = truckOnRoute(route, error);
    if (!v) return false;
    v->engageAutopilot(*route);
    return true;
}

const DriveInput* VehicleScenario::advice(std::string& error) {
    const Route* route = nullptr;
    VehicleController* v = truckOnRoute(route, error);
    if (!v) return nullptr;
    // Engaged only when not advising yet, so later calls keep the first call's route even if
    // another is nearer by then.
    if (!v->autopilotAdvising()) v->engageAutopilot(*route, true);
    return &v->advice();
}

}  // namespace ch
