#pragma once
// What the Bullet backend keeps for one RigidBody.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "backends/bullet/BoxCollider.h"
#include "backends/bullet/RigidBody.h"

namespace ch {

class BulletPhysicsWorld;

struct RigidBody::Body {
    struct Part {
        Ref<BoxCollider> collider;
        btTransform local;  // box centre in the body frame (centre of mass at the origin)
        btVector3 half;
    };
    struct Hook {
        LifeToken owner;
        std::function<void(float)> fn;
    };

    Body();

    BulletPhysicsWorld* world = nullptr;
    // One Bullet body for the component's whole life: vehicles hold on to it.
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<Part> parts;
    std::unique_ptr<btRigidBody> rb;
    std::vector<btActionInterface*> actions;  // owned by their components
    std::vector<Hook> hooks;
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

}  // namespace ch
