/*
 * Keeps a trigger volume in the current physics world while it is enabled; with no current world,
 * enabling and disabling do nothing.
 */
#include "backends/bullet/TriggerVolume.h"

#include "core/Registry.h"
#include "backends/bullet/BulletPhysicsWorld.h"

namespace ch {

namespace {
const Registration<TriggerVolume> reg("TriggerVolume", [](auto& c) {
    c.field("size", &TriggerVolume::size).field("center", &TriggerVolume::center);
});
}  // namespace

void TriggerVolume::onEnable() {
    if (BulletPhysicsWorld* w = BulletPhysicsWorld::current()) w->addTrigger(*this);
}

void TriggerVolume::onDisable() {
    if (BulletPhysicsWorld* w = BulletPhysicsWorld::current()) w->removeTrigger(*this);
}

}  // namespace ch
