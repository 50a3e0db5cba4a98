/*
 * Ties a scene component to its Bullet body. Enabling hands it to the current physics world, while
 * disabling or destroying it goes through the world noted in its Body, whichever one is current by
 * then. The Body is made with the component, but its `rb` can be null, and then velocity reads as
 * zero and the setters leave Bullet alone.
 */
#include "backends/bullet/RigidBody.h"

#include "core/Registry.h"
#include "backends/bullet/BulletBody.h"
#include "backends/bullet/BulletPhysicsWorld.h"

namespace ch {

namespace {
const Registration<RigidBody> reg("RigidBody", [](auto& c) {
    c.field("mass", &RigidBody::mass)
        .field("kinematic", &RigidBody::kinematic)
        .field("centerOfMass", &RigidBody::centerOfMass)
        .field("linearDamping", &RigidBody::linearDamping)
        .field("angularDamping", &RigidBody::angularDamping);
});
}  // namespace

RigidBody::RigidBody() : body_(std::make_unique<Body>()) {}

RigidBody::~RigidBody() {
    if (body_->world) body_->world->removeBody(*this);
}

void RigidBody::onEnable() {
    if (BulletPhysicsWorld* w = BulletPhysicsWorld::current()) w->addBody(*this);
}

void RigidBody::onDisable() {
    if (body_->world) body_->world->removeBody(*this);
}

bool RigidBody::inWorld() const { return body_->world != nullptr; }

void RigidBody::setKinematic(bool on) {
    kinematic = on;
    // Stops at once, not at the next step: the caller may read it back.
    if (on && body_->rb) {
        body_->rb->setLinearVelocity(btVector3(0, 0, 0));
        body_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
}

vec3 RigidBody::velocity() const { return body_->rb ? fromBt(body_->rb->getLinearVelocity()) : vec3(0.0f); }

// Ignored for a kinematic body, which moves by its transform. Bullet does not move a sleeping
// body, so without the activate the new velocity would have no effect until something else woke
// it.
void RigidBody::setVelocity(const vec3& v) {
    if (!body_->rb || kinematic) return;
    body_->rb->setLinearVelocity(toBt(v));
    body_->rb->activate(true);
}

void RigidBody::wake() {
    if (body_->rb && !kinematic) body_->rb->activate(true);
}

// Appended without a check for duplicates.
void RigidBody::addStepHook(const LifeToken& owner, std::function<void(float)> hook) {
    body_->hooks.push_back({owner, std::move(hook)});
}

}  // namespace ch

namespace ch {
// The scenario line `expect kinematic`.
bool bodyKinematic(const Object& o, bool& kinematic, std::string& error) {
    // On failure `kinematic` keeps the caller's value.
    const RigidBody* b = o.get<RigidBody>();
    if (!b) {
        error = "no RigidBody on " + o.path();
        return false;
    }
    kinematic = b->isKinematic();
    return true;
}
}  // namespace ch
