#pragma once
// A body under physics. Its shape is every enabled BoxCollider on its object
// and on child objects that have no body of their own. Kinematic: it follows
// its object's transform and pushes others, and nothing pushes it.
#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"

namespace ch {

class PhysicsWorld;

class RigidBody : public Component {
public:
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
    struct StepHook {
        LifeToken owner;
        std::function<void(float)> fn;
    };
    std::vector<StepHook>& stepHooks() { return hooks_; }

    // What the physics backend keeps for this body. The backend makes it the
    // first time it meets the body and keeps it for the component's life, so
    // a vehicle built on the body can hold on to it.
    class State {
    public:
        virtual ~State() = default;
        virtual PhysicsWorld* world() const = 0;  // null while out of the world
        virtual vec3 velocity() const = 0;
        virtual void setVelocity(const vec3& v) = 0;
        virtual void stop() = 0;
        virtual void wake() = 0;
    };
    State* state() const { return state_.get(); }
    void setState(std::unique_ptr<State> s) { state_ = std::move(s); }

private:
    std::unique_ptr<State> state_;
    std::vector<StepHook> hooks_;
};

}  // namespace ch
