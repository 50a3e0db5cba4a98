#include "game/world/GaurdControl.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/anim/Animator.h"

namespace ch {

namespace {
const Registration<GaurdControl> reg("GaurdControl", [](auto&) {});

// The volume is a box collider without contact response; the physics
// backend declares both, so they are reached by class name.
Component& boxColliderOf(Object& o) {
    for (const auto& c : o.components())
        if (c->className() == "BoxCollider" || c->className() == "TriggerVolume") return *c;
    throw MissingReference();
}
}  // namespace

void GaurdControl::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    boxColliderOf(object()).setEnabled(false);
    Animator* animator = object().get<Animator>();
    if (!animator) throw MissingReference();
    animator->play("Salute");
}

}  // namespace ch
