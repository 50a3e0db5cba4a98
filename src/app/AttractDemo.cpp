#include "app/AttractDemo.h"

#include "app/DemoReport.h"

#include "game/play/GameTime.h"
#include "core/Engine.h"
#include "core/Object.h"
#include "core/PrefStore.h"
#include "core/ScenarioHooks.h"
#include "core/Scene.h"
#include "core/vehicle/VehicleController.h"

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

void AttractDemo::describe(Engine& engine, DemoEnding& out) const {
    out.where = "level " + std::to_string(level_);
    out.toFinish = true;
    out.paid = engine.prefs().getInt("P");
    if (out.paid > 0) {
        out.outcome = DemoEnding::Outcome::Finished;
        return;
    }
    for (Component* c : engine.scene().componentsInOrder())
        if (auto* t = dynamic_cast<GameTime*>(c); t && t->owner()->activeInHierarchy() && t->Seconds <= -2)
            out.outcome = DemoEnding::Outcome::OutOfTime;
}

}  // namespace ch
