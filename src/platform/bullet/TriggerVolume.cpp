#include "platform/bullet/TriggerVolume.h"

#include "platform/Registry.h"
#include "platform/bullet/BulletPhysicsWorld.h"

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
