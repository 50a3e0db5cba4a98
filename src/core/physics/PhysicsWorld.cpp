/*
 * Finds the running engine's physics world, null without an engine.
 */
#include "core/physics/PhysicsWorld.h"

#include "core/Engine.h"

namespace ch {

PhysicsWorld* PhysicsWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? e->physics() : nullptr;
}

}  // namespace ch
