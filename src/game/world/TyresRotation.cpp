#include "game/world/TyresRotation.h"

#include "core/Engine.h"
#include "core/Registry.h"
#include "core/Renderer.h"

namespace ch {

namespace {
const Registration<TyresRotation> reg("TyresRotation", [](auto& c) { c.field("Wheel", &TyresRotation::Wheel); });
}  // namespace

void TyresRotation::update() {
    // Only there to be seen: with nothing drawn the tyre need not turn.
    if (!Engine::current().renderer().drawsPictures()) return;
    object().setRotation(Wheel->rotation());
}

}  // namespace ch
