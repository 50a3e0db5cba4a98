/*
 * Handles a "Player" entry with two parts looked up on its own object at that moment; a missing
 * one throws MissingReference.
 */
#include "game/world/GaurdControl.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/physics/BoxCollider.h"
#include "core/anim/Animator.h"

namespace ch {

namespace {
const Registration<GaurdControl> reg("GaurdControl", [](auto&) {});
}  // namespace

void GaurdControl::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    // The volume is a box collider without contact response.
    BoxCollider* volume = object().get<BoxCollider>();
    if (!volume) throw MissingReference();
    // Done before the animator lookup, so the volume is already off if that lookup throws.
    volume->setEnabled(false);
    Animator* animator = object().get<Animator>();
    if (!animator) throw MissingReference();
    animator->play("Salute");
}

}  // namespace ch
