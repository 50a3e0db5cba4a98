/*
 * Joins and leaves the physics world as a trigger. Both overrides replace the BoxCollider versions
 * without calling them, so enabling a volume adds neither scenery nor a body shape.
 */
#include "core/physics/TriggerVolume.h"

#include "core/Registry.h"
#include "core/physics/PhysicsWorld.h"

namespace ch {

namespace {
const Registration<TriggerVolume> reg("TriggerVolume", [](auto& c) {
    c.field("size", &TriggerVolume::size).field("center", &TriggerVolume::center);
});
}  // namespace

void TriggerVolume::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addTrigger(*this);
}

void TriggerVolume::onDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeTrigger(*this);
}

}  // namespace ch
