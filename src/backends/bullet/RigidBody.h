#pragma once
// A body under physics. Its shape is every enabled BoxCollider on its object
// and on child objects that have no body of their own. Kinematic: it follows
// its object's transform and pushes others, and nothing pushes it.
// This header carries no Bullet types, so game components may include it.
#include <functional>
#include <memory>

#include "core/Component.h"

namespace ch {

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;            // kg
    bool kinematic = false;
    vec3 centerOfMass{0.0f};      // local point the body balances on
    float linearDamping = 0.0f;   // per second
    float angularDamping = 0.05f;

    // Kinematic on: the body stops dead (no velocity) and only its transform moves it.
    void setKinematic(bool on);
    bool isKinematic() const { return kinematic; }

    vec3 velocity() const;
    void setVelocity(const vec3& v);
    // Keeps the body awake (a driven truck must not fall asleep under its driver).
    void wake();
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

    // Run before every physics step while the body is in the world (drivetrains).
    // The token ends the hook when its owner goes.
    void addStepHook(const LifeToken& owner, std::function<void(float dt)> hook);

    // The backend's state of this body.
    struct Body;
    Body* body() const { return body_.get(); }

private:
    std::unique_ptr<Body> body_;
};

}  // namespace ch
