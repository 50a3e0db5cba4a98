#pragma once
// The Bullet world behind PhysicsWorld: rigid bodies with box colliders,
// fixed scenery (props), the terrain heightfield and road meshes, trigger
// volumes and the raycast trucks. Each fixed step: bodies and props moved by
// scripts are brought in, Bullet steps once, the bodies write their
// transforms back, and trigger volumes report who came and went.
//
// A map has thousands of props that never move, so they cost nothing per
// step: a prop is looked at only when it comes on, goes off or its object
// moves, and the props of each patch of the map share one compound shape,
// so Bullet's per-object work each step sees a few dozen patches.
#include "backends/bullet/Layer.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "core/physics/PhysicsWorld.h"
#include "core/Ref.h"
#include "core/vehicle/Surface.h"

namespace ch {

class BoxCollider;
class Component;
class CylinderCollider;
class Object;
class RigidBody;
class Scene;
class TriggerVolume;

std::unique_ptr<PhysicsWorld> createBulletWorld();

// Collision groups: triggers only look at things that move.
namespace PhysicsGroup {
constexpr int Dynamic = btBroadphaseProxy::DefaultFilter;
constexpr int Static = btBroadphaseProxy::StaticFilter;
constexpr int Kinematic = btBroadphaseProxy::KinematicFilter;
constexpr int All = btBroadphaseProxy::AllFilter;
}  // namespace PhysicsGroup

// What a ray stops at: anything solid, or only what wheels roll on (terrain,
// roads and BoxColliders marked ground).
enum class RayHits { Solid, Ground };

// Bullet maths <-> ours.
inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 fromBt(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat fromBt(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

class BulletPhysicsWorld : public PhysicsWorld {
public:
    BulletPhysicsWorld();
    ~BulletPhysicsWorld() override;

    void fixedStep(float dt) override;
    void sceneUnloading() override;
    void interpolate(float alpha) override;
    float sweepSolid(const glm::vec3& from, const glm::vec3& to, float radius, const Object* ignore) const override;
    // Puts the body's object `alpha` of the way through its last step.
    void placeObject(RigidBody& b, float alpha);

    // The world of the running engine, or nullptr when it has none (or another kind).
    static BulletPhysicsWorld* current();

    btDiscreteDynamicsWorld& dynamics() { return *world_; }

    // Components come and go as they are switched on and off.
    void addBody(RigidBody& b) override;
    void removeBody(RigidBody& b) override;
    // Props: BoxColliders without a body and CylinderColliders. One joins at
    // the next step, so fields set right after adding it count; from then on
    // it is refitted only when propChanged says its object moved.
    void addProp(Component& c) override;
    void removeProp(Component& c) override;
    void propChanged(Component& c) override;
    // Props in the world and the compound shapes holding them.
    size_t propCount() const { return props_.size(); }
    size_t propCellCount() const;
    void addTrigger(TriggerVolume& t) override;
    void removeTrigger(TriggerVolume& t) override;
    // A collider changed on some object: the body owning it rebuilds its shape.
    void colliderChanged(BoxCollider& c) override;

    // Nearest solid hit along a segment, skipping objects without contact
    // response (triggers), `ignore`, and with RayHits::Ground everything
    // but the ground; nullptr when nothing is hit. The hit's triangle (of a
    // mesh) goes to `triangle`, -1 for other shapes.
    const btCollisionObject* raycastSolid(const btVector3& from, const btVector3& to,
                                          const btCollisionObject* ignore, btVector3& hitPoint,
                                          btVector3& hitNormal, btScalar& fraction, int* triangle = nullptr,
                                          RayHits hits = RayHits::Solid) const;
    // What a wheel on `hit` at `point` rolls on, from raycastSolid's answer.
    static Surface surfaceOf(const btCollisionObject& hit, int triangle, const btVector3& point);

private:
    long groundFrame_ = -1;  // the frame whose first step looked the ground over
    struct Prop;
    struct PropCell;  // the props of one patch of the map, in one compound shape
    struct Trigger;
    struct Ground;  // terrain or road collision built from a scene's render data

    void prepareBody(RigidBody& b);
    void insertBody(RigidBody& b);
    void extractBody(RigidBody& b);
    void syncBodyIn(RigidBody& b);
    void syncBodyOut(RigidBody& b);
    void syncProps();
    void placeProp(Prop& p);
    void leaveCell(Prop& p);
    void touchCell(PropCell& c);
    void syncGround();
    void scanGround(Scene& scene);
    void addNewGround(Scene& scene);
    void updateTriggers();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<RigidBody*> bodies_;
    std::unordered_map<const Component*, std::unique_ptr<Prop>> props_;
    std::vector<Prop*> changedProps_;  // entries of props gone since are null
    std::unordered_map<uint64_t, std::unique_ptr<PropCell>> cells_;
    std::vector<PropCell*> touchedCells_;
    std::vector<std::unique_ptr<Trigger>> triggers_;
    std::vector<std::unique_ptr<Ground>> ground_;
    const Scene* groundScene_ = nullptr;
    uint64_t groundStructure_ = 0;  // the scene's structure version last scanned
};

}  // namespace ch
