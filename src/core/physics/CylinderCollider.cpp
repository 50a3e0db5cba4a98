/*
 * Enters an upright cylinder into the physics world as fixed scenery, unless a RigidBody sits on
 * its object or above it. Once in, it passes transform changes on to the world, and
 * worldCylinder() works out its placement from the object's matrix.
 */
#include "core/physics/CylinderCollider.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/physics/PhysicsWorld.h"
#include "core/physics/RigidBody.h"

namespace ch {

namespace {
const Registration<CylinderCollider> reg("CylinderCollider", [](auto& c) {
    c.field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height)
        .field("center", &CylinderCollider::center);
});

// The search starts at the object itself and climbs through its parents.
bool onABody(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<RigidBody>()) return true;
    return false;
}
}  // namespace

void CylinderCollider::onEnable() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || onABody(object())) return;
    object().watchTransform();
    w->addProp(*this);
}

void CylinderCollider::onDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeProp(*this);
}

void CylinderCollider::transformChanged() {
    if (!liveState) return;
    if (PhysicsWorld* w = PhysicsWorld::current()) w->propChanged(*this);
}

void CylinderCollider::worldCylinder(vec3& centre, quat& rotation, float& worldRadius, float& halfHeight) const {
    const mat4& m = object().worldMatrix();
    glm::mat3 axes(m);
    const vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    for (int i = 0; i < 3; ++i) axes[i] = scale[i] > 1e-6f ? axes[i] / scale[i] : vec3(0.0f);
    centre = vec3(m * vec4(center, 1.0f));
    rotation = glm::normalize(glm::quat_cast(axes));
    // The cross-section stays round under uneven scale: radius 0.5 at x scale 2 and z scale 3
    // gives 1.5. The floor of 0.005 keeps a zero radius from vanishing.
    worldRadius = std::max(std::abs(radius) * std::max(scale.x, scale.z), 0.005f);
    // Height 4 at y scale 2 gives a half height of 4.
    halfHeight = std::max(std::abs(height) * scale.y * 0.5f, 0.005f);
}

}  // namespace ch
