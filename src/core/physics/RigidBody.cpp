/*
 * Connects a body component to whatever physics backend is running. onEnable() offers the body to
 * the current world, and from then on calls go through the State object the backend attaches.
 * Without a State, velocity reads as zero and setters that need it do nothing, so callers need not
 * check for a world first.
 */
#include "core/physics/RigidBody.h"

#include "core/Engine.h"
#include "core/physics/PhysicsWorld.h"
#include "core/Registry.h"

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

// Leaves the world its State names, not the current one, which may be gone or different by now.
RigidBody::~RigidBody() {
    if (PhysicsWorld* w = state_ ? state_->world() : nullptr) w->removeBody(*this);
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addBody(*this);
}

void RigidBody::onDisable() {
    if (PhysicsWorld* w = state_ ? state_->world() : nullptr) w->removeBody(*this);
}

bool RigidBody::inWorld() const { return state_ && state_->world(); }

void RigidBody::setKinematic(bool on) {
    kinematic = on;
    // Stops at once, not at the next step: the caller may read it back.
    if (on && state_) state_->stop();
}

vec3 RigidBody::velocity() const { return state_ ? state_->velocity() : vec3(0.0f); }

// Ignored while kinematic, when only the object's transform moves the body.
void RigidBody::setVelocity(const vec3& v) {
    if (state_ && !kinematic) state_->setVelocity(v);
}

void RigidBody::wake() {
    if (state_ && !kinematic) state_->wake();
}

// Hooks are kept in the order they were added, each beside its owner's token.
void RigidBody::addStepHook(const LifeToken& owner, std::function<void(float)> hook) {
    hooks_.push_back({owner, std::move(hook)});
}

// The scenario line `expect kinematic`.
bool bodyKinematic(const Object& o, bool& kinematic, std::string& error) {
    // Looks on this object only, not its parents; on failure `kinematic` is left as it was.
    const RigidBody* b = o.get<RigidBody>();
    if (!b) {
        error = "no RigidBody on " + o.path();
        return false;
    }
    kinematic = b->isKinematic();
    return true;
}

}  // namespace ch
