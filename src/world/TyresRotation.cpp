#include "world/TyresRotation.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<TyresRotation> reg("TyresRotation", [](auto& c) { c.field("Wheel", &TyresRotation::Wheel); });
}  // namespace

void TyresRotation::update() { object().setRotation(Wheel->rotation()); }

}  // namespace ch
