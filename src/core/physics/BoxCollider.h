#pragma once
// A box-shaped collider. On an object with a RigidBody (or below one) it is
// part of that body; elsewhere it is fixed scenery that scripts may move,
// whose fields are read as it comes on and whenever its object moves.
// Its enabled flag takes it out of the world.
#include "core/Component.h"

namespace ch {

class RigidBody;

class BoxCollider : public Component {
public:
    ~BoxCollider() override;

    vec3 size{1.0f};    // local, scaled with the object
    vec3 center{0.0f};  // local
    // Scenery that wheels roll on (a ramp, a dock). Other scenery stops the
    // truck's body but never carries a wheel: a fence top must not lift it.
    bool ground = false;

    // The body this collider belongs to, or nullptr for fixed scenery.
    RigidBody* attachedBody() const;

    void onEnable() override;
    void onDisable() override;
    void transformChanged() override;

    // Box in world space: centre, rotation, half extents.
    void worldBox(vec3& centre, quat& rotation, vec3& halfExtents) const;
};

}  // namespace ch
