#pragma once
// Rigid bodies, colliders, trigger volumes and vehicles live in a physics
// world the engine steps at a fixed rate. The Bullet backend implements it.
#include "core/Math.h"

namespace ch {

class BoxCollider;
class Component;
class Object;
class RigidBody;
class TriggerVolume;

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // The world of the running engine, or null when it has none.
    static PhysicsWorld* current();

    // The physics components join and leave as they are switched on and off
    // (a world without bodies, such as a test's, may leave these alone).
    virtual void addBody(RigidBody&) {}
    virtual void removeBody(RigidBody&) {}
    // Fixed scenery: BoxColliders without a body and CylinderColliders. Its
    // fields are read as it joins and again after propChanged (its object moved).
    virtual void addProp(Component&) {}
    virtual void removeProp(Component&) {}
    virtual void propChanged(Component&) {}
    virtual void addTrigger(TriggerVolume&) {}
    virtual void removeTrigger(TriggerVolume&) {}
    // A collider of a body came, went or changed: the body rebuilds its shape.
    virtual void colliderChanged(BoxCollider&) {}

    // One fixed step. Trigger enter/leave changes found after it are reported
    // through Engine::dispatchTrigger.
    virtual void fixedStep(float dt) = 0;
    // Called before a scene's objects are destroyed.
    virtual void sceneUnloading() {}
    // After the frame's steps: moving bodies' objects are placed `alpha` (0..1)
    // of the way from their pose before the last step to the pose after it,
    // so what is drawn moves smoothly whatever the display rate.
    virtual void interpolate(float alpha) { (void)alpha; }
    // How far (0..1) a ball of `radius` gets along from..to before it touches
    // a solid thing standing in the world: static colliders and bodies, but
    // not the ground, triggers or `ignore`'s own body. 1 when the way is clear.
    virtual float sweepSolid(const vec3& from, const vec3& to, float radius, const Object* ignore) const {
        (void)from, (void)to, (void)radius, (void)ignore;
        return 1.0f;
    }
};

}  // namespace ch
