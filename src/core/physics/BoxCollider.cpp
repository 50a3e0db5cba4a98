/*
 * Enters a box into the physics world in one of two ways, chosen by whether a RigidBody sits on
 * its object or above it. With a body, the world is told that the body's collider changed; without
 * one, the box joins as fixed scenery and watches its object's transform. worldBox() gives its
 * placement from the object's matrix.
 */
#include "core/physics/BoxCollider.h"

#include "core/Object.h"
#include "core/Registry.h"
#include "core/physics/PhysicsWorld.h"
#include "core/physics/RigidBody.h"

namespace ch {

namespace {
const Registration<BoxCollider> reg("BoxCollider", [](auto& c) {
    c.field("size", &BoxCollider::size).field("center", &BoxCollider::center).field("ground", &BoxCollider::ground);
});
}  // namespace

BoxCollider::~BoxCollider() {
    // Fixed scenery and bodies hold weak references: nothing to undo here.
}

RigidBody* BoxCollider::attachedBody() const {
    for (const Object* o = owner(); o; o = o->parent())
        if (RigidBody* b = o->get<RigidBody>()) return b;
    return nullptr;
}

void BoxCollider::onEnable() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return;
    if (attachedBody()) {
        w->colliderChanged(*this);
    } else {
        object().watchTransform();
        w->addProp(*this);
    }
}

// Sends both notices without asking which way the box joined.
void BoxCollider::onDisable() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return;
    w->removeProp(*this);
    w->colliderChanged(*this);
}

void BoxCollider::transformChanged() {
    if (!liveState) return;
    if (PhysicsWorld* w = PhysicsWorld::current()) w->propChanged(*this);
}

void BoxCollider::worldBox(vec3& centre, quat& rotation, vec3& halfExtents) const {
    const mat4& m = object().worldMatrix();
    glm::mat3 axes(m);
    const vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    // Dividing by the scale leaves pure rotation for the quaternion; an axis scaled to almost
    // nothing becomes zero, not a division by zero.
    for (int i = 0; i < 3; ++i) axes[i] = scale[i] > 1e-6f ? axes[i] / scale[i] : vec3(0.0f);
    centre = vec3(m * vec4(center, 1.0f));
    rotation = glm::normalize(glm::quat_cast(axes));
    // Size 2 at scale 3 gives a half extent of 3; a size of 0 gives 0.005, so no box is flat.
    halfExtents = glm::max(glm::abs(size * scale) * 0.5f, vec3(0.005f));
}

}  // namespace ch
