#include "app/AttractDemo.h"

#include "play/GameTime.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/PrefStore.h"
#include "platform/ScenarioHooks.h"
#include "platform/Scene.h"
#include "platform/vehicle/VehicleController.h"

namespace ch {

void AttractDemo::prepare(PrefStore& store) const {
    store.setInt("Restart", 0);
    store.setInt("Level", level_);
    store.setInt("1CH", 1);
}

void AttractDemo::frame(Engine& engine) {
    if (!skipped_) {
        for (Component* c : engine.scene().componentsInOrder())
            if (c->className() == "InStructionPannel" && c->isActiveAndEnabled()) {
                skipped_ = engine.callHandler(*c, "Skip");
                break;
            }
        return;
    }
    if (driving_) return;
    VehicleController* v = VehicleController::current();
    std::string error;
    if (v && v->isActiveAndEnabled()) driving_ = vehicleAutopilot(true, error);
}

std::string AttractDemo::result(Engine& engine) const {
    const std::string level = "level " + std::to_string(level_);
    const int paid = engine.prefs().getInt("P");
    if (paid > 0) return "finished " + level + " and earned " + std::to_string(paid);
    for (Component* c : engine.scene().componentsInOrder())
        if (auto* t = dynamic_cast<GameTime*>(c); t && t->owner()->activeInHierarchy() && t->Seconds <= -2)
            return "ran out of time on " + level;
    return driving_ ? "still on the road in " + level : "never got going in " + level;
}

}  // namespace ch
