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
    const bool two = mode_ == 2;
    store.setInt(two ? "Restart2" : "Restart", 0);
    store.setInt(two ? "Level2" : "Level", level_);
    store.setInt("1CH", 1);
    if (two) store.setInt("M2", 1);
}

void AttractDemo::frame(Engine& engine) {
    if (!skipped_) {
        // This level's own card, once it shows: every level has one, and
        // another's may still be on in the scene's first frames.
        Object* card = engine.scene().find("Levels/Level" + std::to_string(level_) + "/Instructions");
        if (card && card->activeInHierarchy()) skipped_ = engine.callHandler(*card, "Skip");
        return;
    }
    if (driving_) return;
    VehicleController* v = VehicleController::current();
    std::string error;
    if (v && v->isActiveAndEnabled()) driving_ = vehicleAutopilot(true, error);
}

void AttractDemo::describe(Engine& engine, DemoEnding& out) const {
    out.where = "level " + std::to_string(level_) + (mode_ == 2 ? " of mode 2" : "");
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
