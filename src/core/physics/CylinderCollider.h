#pragma once
// An upright cylinder of fixed scenery: a tree trunk, a lamp post, a tank.
// It stands along its object's local y, scaled with the object (the radius
// by the wider of x and z). Bodies are built from boxes, so on or below a
// RigidBody it takes no part. Its enabled flag takes it out of the world;
// its fields are read as it comes on and whenever its object moves.
#include "core/Component.h"

namespace ch {

class CylinderCollider : public Component {
public:
    float radius = 0.5f;
    float height = 1.0f;
    vec3 center{0.0f};  // local

    void onEnable() override;
    void onDisable() override;
    void transformChanged() override;

    // Cylinder in world space: centre, rotation (its axis is the rotated y),
    // radius and half height.
    void worldCylinder(vec3& centre, quat& rotation, float& worldRadius, float& halfHeight) const;
};

}  // namespace ch
