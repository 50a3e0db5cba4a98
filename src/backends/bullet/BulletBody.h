#pragma once
// What the Bullet backend keeps for one RigidBody.
#include "backends/bullet/Layer.h"

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/RigidBody.h"
#include "backends/bullet/BulletPhysicsWorld.h"

namespace ch {

class BulletPhysicsWorld;

struct BulletBody : RigidBody::State {
    struct Part {
        Ref<BoxCollider> collider;
        btTransform local;  // box centre in the body frame (centre of mass at the origin)
        btVector3 half;
    };
    BulletBody();

    PhysicsWorld* world() const override { return owner; }
    // Until the body first joins a world it has no Bullet body: it stands still.
    vec3 velocity() const override { return rb ? fromBt(rb->getLinearVelocity()) : vec3(0.0f); }
    void setVelocity(const vec3& v) override {
        if (!rb) return;
        rb->setLinearVelocity(toBt(v));
        rb->activate(true);
    }
    void stop() override {
        if (!rb) return;
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    void wake() override {
        if (rb) rb->activate(true);
    }

    BulletPhysicsWorld* owner = nullptr;  // the world it is in, if any
    // One Bullet body for the component's whole life: vehicles hold on to it.
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<Part> parts;
    std::unique_ptr<btRigidBody> rb;
    std::vector<btActionInterface*> actions;  // owned by their components
    bool inWorld = false;
    bool shapeDirty = true;
    bool kinematicNow = false;
    uint64_t syncedVersion = 0;
    // Where the body was before the last step, so a picture between steps
    // can show it part way (a 144 Hz display must not see 120 Hz jumps).
    btTransform before = btTransform::getIdentity();
    float builtMass = -1;
    glm::vec3 builtCom{0.0f};
};

// This backend's state of a body, made the first time the backend meets it.
BulletBody& bulletBody(RigidBody& b);

}  // namespace ch
