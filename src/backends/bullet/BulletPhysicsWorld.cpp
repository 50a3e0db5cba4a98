/*
 * Runs a scene's rigid bodies, fixed scenery, terrain, roads and trigger volumes on one Bullet
 * world. Changes made by scripts are mostly just noted; fixedStep then brings the ground, the
 * props and the bodies up to date, runs the step hooks, steps Bullet once, writes the new poses to
 * the objects and last reports what entered or left a trigger. A body also keeps its pose from
 * before the step, from which interpolate shows it part way. Rays and sweeps query the same Bullet
 * world, with a road's own grid answering for its mesh where it has one.
 */
#include "backends/bullet/BulletPhysicsWorld.h"
#include "core/Time.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "backends/bullet/BulletBody.h"
#include "core/physics/BoxCollider.h"
#include "core/physics/CylinderCollider.h"
#include "backends/bullet/GroundShapes.h"
#include "core/physics/RigidBody.h"
#include "core/physics/TriggerVolume.h"

namespace ch {

namespace {

// Bullet takes a mass of 0 to mean a body that cannot move, so a dynamic body is given at least
// this much.
constexpr float kMinMass = 0.001f;
// Marks the terrain's and roads' collision objects, whose user pointer is their GroundShape.
constexpr int kGroundTag = 0x67726e64;

// The tag is checked before the cast because other collision objects use the user pointer
// differently: a rigid body's points to its RigidBody.
const GroundShape* groundOf(const btCollisionObject& o) {
    return o.getUserIndex() == kGroundTag ? static_cast<const GroundShape*>(o.getUserPointer()) : nullptr;
}

// Boxes that wheels roll on (ramps, docks) carry this user index; the
// terrain and roads carry kGroundTag.
constexpr int kGroundIndex = 1;
bool standsOn(const btCollisionObject& o) { return o.getUserIndex() == kGroundIndex || o.getUserIndex() == kGroundTag; }
// Props are grouped in square patches of the map this wide (m): few enough
// objects for Bullet's per-object loops, few enough props to refit one.
constexpr float kPropCell = 400.0f;
// Scenery does not collide with scenery or with kinematic bodies: neither side of such a pair
// could be pushed.
constexpr int kSceneryMask = PhysicsGroup::All ^ (PhysicsGroup::Static | PhysicsGroup::Kinematic);

// Bullet puts a body's origin at its centre of mass, so the offset is turned with the object and
// added. An unturned object at (10, 2, 0) with its centre of mass at (0, -0.5, 0) gives a frame at
// (10, 1.5, 0). placeObject does the reverse.
btTransform bodyFrameOf(const Object& o, const glm::vec3& com) {
    const glm::quat r = o.rotation();
    const glm::vec3 p = o.position() + r * com;
    return btTransform(toBt(r), toBt(p));
}

// World box of a collider: centre, unit axes (columns of rot) and half extents.
struct Obb {
    glm::vec3 c;
    glm::mat3 axes;
    glm::vec3 half;
};

Obb obbOf(const btTransform& t, const btVector3& half) {
    Obb o;
    o.c = fromBt(t.getOrigin());
    const btMatrix3x3& b = t.getBasis();
    // Bullet's matrix is indexed by row and glm's by column, so axis i is gathered from the i-th
    // entry of the three rows.
    for (int i = 0; i < 3; ++i) o.axes[i] = glm::vec3(b[0][i], b[1][i], b[2][i]);
    o.half = fromBt(half);
    return o;
}

// Separating-axis test of two oriented boxes.
bool overlaps(const Obb& a, const Obb& b) {
    const glm::vec3 d = b.c - a.c;
    auto projected = [](const Obb& o, const glm::vec3& axis) {
        return o.half.x * std::abs(glm::dot(o.axes[0], axis)) + o.half.y * std::abs(glm::dot(o.axes[1], axis)) +
               o.half.z * std::abs(glm::dot(o.axes[2], axis));
    };
    auto separated = [&](const glm::vec3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        // The axis need not have unit length, since both sides grow with it; the slack is scaled
        // by the length for the same reason. Touching counts as overlapping: two boxes of half
        // width 1 whose centres are 2 apart give 2 > 2 + 0.000001, which is false, so the axis
        // does not separate them.
        return std::abs(glm::dot(d, axis)) > projected(a, axis) + projected(b, axis) + 1e-6f * std::sqrt(len2);
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.axes[i]) || separated(b.axes[i])) return false;
    // The face axes alone are not enough: two boxes can pass edge to edge, apart only along the
    // cross product of one edge from each.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.axes[i], b.axes[j]))) return false;
    return true;
}

// Gathers the boxes that make up one body, from its object and the children below it. A child with
// a RigidBody of its own is left out with everything under it, since those boxes belong to that
// body. Triggers and whatever is switched off are left out too, so switching a collider on takes
// effect only after the shape is marked dirty again.
void collectParts(const Object& o, std::vector<BulletBody::Part>& out, const Object& bodyObj,
                  const glm::vec3& com) {
    // The body's matrix is built without its scale. The scale therefore stays in the relative
    // matrix and ends up in the box sizes, as a Bullet transform can hold only rotation and
    // position.
    const glm::mat4 bodyInv = glm::inverse(glm::translate(glm::mat4(1.0f), bodyObj.position()) *
                                           glm::mat4_cast(bodyObj.rotation()));
    for (const auto& c : o.components()) {
        auto* box = dynamic_cast<BoxCollider*>(c.get());
        if (!box || dynamic_cast<TriggerVolume*>(box) || !box->isActiveAndEnabled()) continue;
        const glm::mat4 rel = bodyInv * o.worldMatrix();
        glm::mat3 axes(rel);
        // The column lengths are the scale, and dividing by them leaves the pure rotation
        // quat_cast needs. An axis squashed to nothing becomes a zero vector instead of a division
        // by zero.
        glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
        for (int i = 0; i < 3; ++i) axes[i] = scale[i] > 1e-6f ? axes[i] / scale[i] : glm::vec3(0.0f);
        const glm::vec3 centre = glm::vec3(rel * glm::vec4(box->center, 1.0f)) - com;
        BulletBody::Part part;
        part.collider = box;
        part.local = btTransform(toBt(glm::quat_cast(axes)), toBt(centre));
        // The absolute value takes care of negative sizes, and the lower limit keeps a flat box
        // from having no thickness: size 2 at scale 1.5 gives a half extent of 1.5, while size 0
        // gives 0.005.
        part.half = toBt(glm::max(glm::abs(box->size * scale) * 0.5f, glm::vec3(0.005f)));
        out.push_back(std::move(part));
    }
    for (const auto& child : o.children()) {
        if (child->get<RigidBody>() || !child->activeInHierarchy()) continue;
        collectParts(*child, out, bodyObj, com);
    }
}

}  // namespace

// One fixed collider as Bullet sees it. It stands either alone or in a cell, and while in a cell,
// cell->members[child] is this prop. The cell's compound holds a plain pointer to the shape, so
// leaveCell must run before the shape is replaced or freed.
struct BulletPhysicsWorld::Prop {
    Ref<Component> collider;
    std::unique_ptr<btConvexInternalShape> shape;
    PropCell* cell = nullptr;
    int child = -1;  // its place among the cell's children
    // A box that wheels roll on stands alone, where wheel rays look.
    std::unique_ptr<btCollisionObject> alone;
    bool aloneInWorld = false;
    int changedSlot = -1;  // its entry in changedProps_
};

// The props of one map square, joined into a single static object. The object stays at the world's
// origin, so the children's transforms are world poses.
struct BulletPhysicsWorld::PropCell {
    std::unique_ptr<btCompoundShape> shape = std::make_unique<btCompoundShape>(true, 0);
    btCollisionObject object;
    std::vector<Prop*> members;  // in the order of the shape's children
    bool inWorld = false;
    // Set while the cell is listed in touchedCells_, which keeps it from being listed twice.
    bool touched = false;
    bool shrank = false;  // its bounds may now be too wide
};

// A trigger is no Bullet object; updateTriggers tests it by hand. The version, size and centre are
// those the box and its bounds were worked out from, and the starting size of -1 makes an ordinary
// volume count as changed on its first update.
struct BulletPhysicsWorld::Trigger {
    Ref<TriggerVolume> volume;
    uint64_t version = 0;
    glm::vec3 size{-1.0f}, center{0.0f};
    Obb box;
    btVector3 aabbMin, aabbMax;
    // What overlapped at the last update, against which the next one finds who entered and who
    // left.
    std::vector<Ref<BoxCollider>> inside;
};

// One terrain or road. The version is the owner's transform version last handed to Bullet, and
// setting it to 0 asks for the transform to be handed over again.
struct BulletPhysicsWorld::Ground {
    GroundShape shape;
    btCollisionObject object;
    bool inWorld = false;
    uint64_t version = 0;
};

std::unique_ptr<PhysicsWorld> createBulletWorld() { return std::make_unique<BulletPhysicsWorld>(); }

namespace {
// Bullet's default pools hold 4096 contact manifolds and as many collision
// algorithms up front, about 5 MiB; a level touches a few dozen at a time,
// and past the pool Bullet allocates as it goes.
std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}
}  // namespace

// The Bullet world holds plain pointers to the dispatcher, broadphase, solver and configuration,
// so all four must exist before it and outlive it.
BulletPhysicsWorld::BulletPhysicsWorld()
    : config_(collisionConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Each step refreshes the bounds of what is awake only. Scenery sleeps, as
    // Bullet keeps its own static bodies, and whatever moves it (syncGround,
    // syncProps) updates its bounds there and then.
    world_->setForceUpdateAllAabbs(false);
}

BulletPhysicsWorld::~BulletPhysicsWorld() {
    // Walks a copy because removeBody erases from bodies_. The Bullet bodies belong to their
    // RigidBody components, which may outlive this world, so they have to be taken out of it and
    // lose their owner here.
    for (RigidBody* b : std::vector<RigidBody*>(bodies_)) removeBody(*b);
    for (auto& [c, p] : props_)
        if (p->aloneInWorld) world_->removeCollisionObject(p->alone.get());
    for (auto& [key, cell] : cells_)
        if (cell->inWorld) world_->removeCollisionObject(&cell->object);
    for (auto& g : ground_)
        if (g->inWorld) world_->removeCollisionObject(&g->object);
}

// Gives null when there is no engine, or when its physics is not this backend; the cast of a null
// pointer is null as well.
BulletPhysicsWorld* BulletPhysicsWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? dynamic_cast<BulletPhysicsWorld*>(e->physics()) : nullptr;
}

// ---- bodies ---------------------------------------------------------------

// Bullet is the only physics backend, so a body's state is always ours.
BulletBody& bulletBody(RigidBody& b) {
    if (!b.state()) b.setState(std::make_unique<BulletBody>());
    return static_cast<BulletBody&>(*b.state());
}

// Puts the body on the list only; it enters the Bullet world at the next fixedStep, through
// prepareBody and syncBodyIn. The shape is marked dirty because colliders may have changed while
// the body was in no world. Adding a body twice has no effect.
void BulletPhysicsWorld::addBody(RigidBody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) != bodies_.end()) return;
    BulletBody& body = bulletBody(b);
    body.owner = this;
    body.shapeDirty = true;
    body.syncedVersion = 0;
    bodies_.push_back(&b);
}

// The Bullet body is taken out but not destroyed, so a vehicle holding on to it keeps a valid
// pointer. Once erased from the list, the body is also passed over by a fixedStep that is still
// walking its copy.
void BulletPhysicsWorld::removeBody(RigidBody& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    BulletBody& body = bulletBody(b);
    extractBody(b);
    // Coming back later starts from rest, where its object then is.
    body.rb->setLinearVelocity(btVector3(0, 0, 0));
    body.rb->setAngularVelocity(btVector3(0, 0, 0));
    body.owner = nullptr;
}

namespace {

void applyMode(btRigidBody& rb, RigidBody& b, btCompoundShape& shape) {
    if (b.kinematic) {
        // Setting a mass of 0 makes Bullet raise the static flag, so the flags must be put right
        // after it, not before. A body still flagged static when added would be left out of the
        // list Bullet moves, and its kinematic speed would not be worked out.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body is moved by its object and not by forces, so Bullet must not judge it
        // to be at rest and put it to sleep.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(b.mass, kMinMass);
        // This rough inertia holds only for a compound without children; otherwise Bullet works it
        // out from the boxes.
        btVector3 inertia(mass, mass, mass);
        if (shape.getNumChildShapes() > 0) shape.calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
        // The forced form is needed when a body stops being kinematic: the ordinary setter leaves
        // DISABLE_DEACTIVATION in place, and the body could not sleep again.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // The inertia in world space is derived from the local one and the rotation, so it has to
    // follow the new mass properties.
    rb.updateInertiaTensor();
    rb.setDamping(b.linearDamping, b.angularDamping);
}

}  // namespace

BulletBody::BulletBody() : shape(std::make_unique<btCompoundShape>(true, 1)) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get());
    rb = std::make_unique<btRigidBody>(info);
    // A body resting on springs still shows one step of gravity (g dt, 0.08 m/s
    // at 120 Hz) in its velocity: the thresholds sit above that, so a parked
    // truck falls asleep instead of creeping a few millimetres a second.
    rb->setSleepingThresholds(0.12f, 0.1f);
    rb->setFriction(0.6f);
}

// Brings the Bullet body in line with the component's colliders, mass, centre of mass and mode. A
// change of mode alone keeps the shape. The btRigidBody itself is reused throughout, with its
// velocity kept unless the body is kinematic.
void BulletPhysicsWorld::prepareBody(RigidBody& b) {
    BulletBody& body = bulletBody(b);
    Object& o = b.object();
    const bool rebuild = body.shapeDirty || body.builtMass != b.mass || body.builtCom != b.centerOfMass;
    const bool modeChange = body.kinematicNow != b.kinematic;
    if (!rebuild && !modeChange) return;

    const bool wasIn = body.inWorld;
    // Bullet caches contacts with the old shape and takes the collision group only when a body is
    // added, so the body has to be out of the world while either changes.
    extractBody(b);
    if (rebuild) {
        body.parts.clear();
        collectParts(o, body.parts, o, b.centerOfMass);
        auto shape = std::make_unique<btCompoundShape>(true, int(body.parts.size()));
        std::vector<std::unique_ptr<btBoxShape>> boxes;
        for (const auto& p : body.parts) {
            boxes.push_back(std::make_unique<btBoxShape>(p.half));
            shape->addChildShape(p.local, boxes.back().get());
        }
        if (body.parts.empty()) {
            // A body without colliders still needs a shape Bullet can bound.
            boxes.push_back(std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f)));
            shape->addChildShape(btTransform::getIdentity(), boxes.back().get());
        }
        // The Bullet body is pointed at the new compound before the two moves below free the old
        // boxes and the old compound.
        body.rb->setCollisionShape(shape.get());
        body.boxes = std::move(boxes);
        body.shape = std::move(shape);
        body.rb->setUserPointer(&b);
        body.shapeDirty = false;
        body.builtMass = b.mass;
        body.builtCom = b.centerOfMass;
        // A centre of mass that moved keeps the object where it is.
        if (wasIn) {
            const glm::quat r = o.rotation();
            body.rb->setWorldTransform(btTransform(toBt(r), toBt(o.position() + r * b.centerOfMass)));
        }
    }
    // Needed after a rebuild as well as a change of mode, since the inertia depends on the boxes,
    // and it must come after the new shape is in place.
    applyMode(*body.rb, b, *body.shape);
    body.kinematicNow = b.kinematic;
    // Back in at once, where it was: the caller keeps its transform and speed.
    if (wasIn) insertBody(b);
}

// Adds the body together with its actions, and extractBody takes both out again, so a vehicle's
// action does not run while its body is away. Kinematic bodies are masked off from scenery and
// from one another.
void BulletPhysicsWorld::insertBody(RigidBody& b) {
    BulletBody& body = bulletBody(b);
    const int group = b.kinematic ? PhysicsGroup::Kinematic : PhysicsGroup::Dynamic;
    const int mask =
        b.kinematic ? (PhysicsGroup::All ^ (PhysicsGroup::Static | PhysicsGroup::Kinematic)) : PhysicsGroup::All;
    world_->addRigidBody(body.rb.get(), group, mask);
    for (btActionInterface* a : body.actions) world_->addAction(a);
    body.inWorld = true;
}

void BulletPhysicsWorld::extractBody(RigidBody& b) {
    BulletBody& body = bulletBody(b);
    if (!body.inWorld) return;
    for (btActionInterface* a : body.actions) world_->removeAction(a);
    world_->removeRigidBody(body.rb.get());
    body.inWorld = false;
}

// Takes the object's pose into Bullet. A body not yet in the world is placed and added; one
// already there is moved only if the object's transform version differs from the one last synced,
// which means something other than placeObject moved it.
void BulletPhysicsWorld::syncBodyIn(RigidBody& b) {
    BulletBody& body = bulletBody(b);
    Object& o = b.object();
    if (!body.inWorld) {
        const btTransform frame = bodyFrameOf(o, b.centerOfMass);
        body.rb->setWorldTransform(frame);
        body.rb->setInterpolationWorldTransform(frame);
        body.before = frame;
        insertBody(b);
        body.syncedVersion = o.transformVersion();
        if (!b.kinematic) body.rb->activate(true);
        return;
    }
    if (o.transformVersion() == body.syncedVersion) return;
    // A script moved the object: the body goes where it is now.
    const btTransform frame = bodyFrameOf(o, b.centerOfMass);
    // Bullet works out a kinematic body's speed from the distance between its interpolation
    // transform and its new pose. A small move keeps the old interpolation transform, so that the
    // body pushes what it meets: 0.1 m in a step of 1/120 s is 12 m/s. Beyond 5 m (25 squared) the
    // move counts as a teleport and both are set, or a 6 m jump would strike at 720 m/s.
    const bool jump = (frame.getOrigin() - body.rb->getWorldTransform().getOrigin()).length2() > 25.0f;
    body.rb->setWorldTransform(frame);
    body.before = frame;  // a move by script is a jump, not something to glide through
    if (!b.kinematic || jump) body.rb->setInterpolationWorldTransform(frame);
    if (!b.kinematic) body.rb->activate(true);
    // The step hooks run before Bullet's own step, so without this their rays would still look for
    // the body within its old bounds.
    world_->updateSingleAabb(body.rb.get());
    body.syncedVersion = o.transformVersion();
}

void BulletPhysicsWorld::syncBodyOut(RigidBody& b) { placeObject(b, 1.0f); }

void BulletPhysicsWorld::placeObject(RigidBody& b, float alpha) {
    BulletBody& body = bulletBody(b);
    if (!body.inWorld || b.kinematic || !body.rb->isActive()) return;
    Object& o = b.object();
    const btTransform& now = body.rb->getWorldTransform();
    const glm::vec3 p = glm::mix(fromBt(body.before.getOrigin()), fromBt(now.getOrigin()), alpha);
    const glm::quat r = glm::normalize(glm::slerp(fromBt(body.before.getRotation()), fromBt(now.getRotation()), alpha));
    o.setRotation(r);
    o.setPosition(p - r * b.centerOfMass);
    // Marks this write as our own. Otherwise the next syncBodyIn would take it for a move by a
    // script and set the body back to the pose shown between steps.
    body.syncedVersion = o.transformVersion();
}

// Touches the objects only. Bullet keeps the true pose, so the next step goes on from there
// whatever alpha was shown.
void BulletPhysicsWorld::interpolate(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    for (RigidBody* b : bodies_) placeObject(*b, a);
}

void BulletPhysicsWorld::colliderChanged(BoxCollider& c) {
    // A body without state needs no mark, because its state will start out dirty when it is made.
    if (RigidBody* b = c.attachedBody()) {
        if (b->state()) bulletBody(*b).shapeDirty = true;
    }
}

// ---- fixed scenery ------------------------------------------------------------

void BulletPhysicsWorld::addProp(Component& c) {
    auto& slot = props_[&c];
    // The map is keyed by address, and a freed component's address can be used again. The
    // reference tells the two cases apart: it still gives this component if the prop is already
    // known.
    if (slot && slot->collider.get() == &c) return;
    if (slot) {  // one that died unannounced, at the same address
        // The queue entry is blanked and not erased, since the other waiting props store their
        // position in the list.
        if (slot->changedSlot >= 0) changedProps_[size_t(slot->changedSlot)] = nullptr;
        leaveCell(*slot);
    }
    slot = std::make_unique<Prop>();
    slot->collider = &c;
    propChanged(c);
}

void BulletPhysicsWorld::removeProp(Component& c) {
    auto it = props_.find(&c);
    if (it == props_.end()) return;
    Prop& p = *it->second;
    if (p.changedSlot >= 0) changedProps_[size_t(p.changedSlot)] = nullptr;
    leaveCell(p);
    props_.erase(it);
}

// Puts the prop in the queue for the next syncProps, at most once, so several changes before a
// step cost one rebuild.
void BulletPhysicsWorld::propChanged(Component& c) {
    auto it = props_.find(&c);
    if (it == props_.end() || it->second->changedSlot >= 0) return;
    it->second->changedSlot = int(changedProps_.size());
    changedProps_.push_back(it->second.get());
}

size_t BulletPhysicsWorld::propCellCount() const {
    return size_t(std::count_if(cells_.begin(), cells_.end(), [](const auto& kv) { return kv.second->inWorld; }));
}

void BulletPhysicsWorld::touchCell(PropCell& c) {
    if (c.touched) return;
    c.touched = true;
    touchedCells_.push_back(&c);
}

// Takes the prop out of wherever it stands and does nothing if it is nowhere. The cell itself is
// only marked here; its bounds and its place in the world are settled in syncProps.
void BulletPhysicsWorld::leaveCell(Prop& p) {
    if (p.aloneInWorld) {
        world_->removeCollisionObject(p.alone.get());
        p.aloneInWorld = false;
    }
    PropCell* cell = p.cell;
    if (!cell) return;
    // The compound moves its last child into the gap: so do its members.
    cell->shape->removeChildShapeByIndex(p.child);
    // With members A, B, C, D, taking out B leaves A, D, C, and D's index becomes 1. If the prop
    // is itself the last one, it is written over itself and then popped, and its index is cleared
    // below.
    Prop* last = cell->members.back();
    cell->members[size_t(p.child)] = last;
    last->child = p.child;
    cell->members.pop_back();
    // Bullet widens a compound's bounds when a child is added but does not narrow them when one is
    // removed.
    cell->shrank = true;
    touchCell(*cell);
    p.cell = nullptr;
    p.child = -1;
}

// Rebuilds the prop's shape from its collider's present size and pose and puts it where it
// belongs. If the collider is gone, the prop is merely taken out.
void BulletPhysicsWorld::placeProp(Prop& p) {
    Component* c = p.collider.get();
    leaveCell(p);  // before its old shape goes
    if (!c) return;
    glm::vec3 centre;
    glm::quat rot;
    bool ground = false;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        glm::vec3 half;
        box->worldBox(centre, rot, half);
        p.shape = std::make_unique<btBoxShape>(toBt(half));
        ground = box->ground;
    } else {
        float radius = 0, halfHeight = 0;
        static_cast<CylinderCollider*>(c)->worldCylinder(centre, rot, radius, halfHeight);
        // This Bullet cylinder stands along its local y axis, so the half height goes in the
        // middle and the radius on both sides.
        p.shape = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
    }
    const btTransform where(toBt(rot), toBt(centre));
    // The ground mark sits on the collision object, and all props of a cell share one. A ramp
    // inside a cell could not be told from the walls beside it, so it gets an object of its own.
    if (ground) {
        if (!p.alone) {
            p.alone = std::make_unique<btCollisionObject>();
            p.alone->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            p.alone->setActivationState(ISLAND_SLEEPING);
            p.alone->setFriction(0.8f);
            p.alone->setUserIndex(kGroundIndex);
        }
        p.alone->setCollisionShape(p.shape.get());
        p.alone->setWorldTransform(where);
        world_->addCollisionObject(p.alone.get(), PhysicsGroup::Static, kSceneryMask);
        p.aloneInWorld = true;
        return;
    }
    const auto cx = int32_t(cellKey(centre.x, kPropCell)), cz = int32_t(cellKey(centre.z, kPropCell));
    // Packs both signed cell numbers into one key: cx = -1 and cz = 2 give 0xFFFFFFFF00000002.
    // Going through uint32_t matters for a negative cz, whose sign would otherwise fill the upper
    // half and wipe out cx.
    auto& cell = cells_[(uint64_t(uint32_t(cx)) << 32) | uint32_t(cz)];
    if (!cell) {
        cell = std::make_unique<PropCell>();
        cell->object.setCollisionShape(cell->shape.get());
        cell->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        cell->object.setActivationState(ISLAND_SLEEPING);
        cell->object.setFriction(0.8f);
    }
    cell->shape->addChildShape(where, p.shape.get());
    p.cell = cell.get();
    // Read before the push, so it equals the index the compound has just given the shape.
    p.child = int(cell->members.size());
    cell->members.push_back(&p);
    touchCell(*cell);
}

// Works in two passes: first every waiting prop is placed, then every cell touched on the way is
// settled once. A hundred props arriving in one square thus cost one update of that cell's bounds
// in the world.
void BulletPhysicsWorld::syncProps() {
    if (changedProps_.empty() && touchedCells_.empty()) return;
    // Placing may not add to the list (it moves nothing), so walk it as it is.
    for (Prop* p : changedProps_) {
        if (!p) continue;
        p->changedSlot = -1;
        placeProp(*p);
    }
    changedProps_.clear();
    for (PropCell* cell : touchedCells_) {
        cell->touched = false;
        // A cell is in the world exactly while it has members. An emptied cell is taken out but
        // kept in cells_, ready for the next prop in that square.
        const bool on = !cell->members.empty();
        if (on && cell->shrank) cell->shape->recalculateLocalAabb();
        cell->shrank = false;
        if (on && cell->inWorld) {
            world_->updateSingleAabb(&cell->object);
        } else if (on) {
            world_->addCollisionObject(&cell->object, PhysicsGroup::Static, kSceneryMask);
        } else if (cell->inWorld) {
            world_->removeCollisionObject(&cell->object);
        }
        cell->inWorld = on;
    }
    touchedCells_.clear();
}

// ---- terrain and roads --------------------------------------------------------------

void BulletPhysicsWorld::scanGround(Scene& scene) {
    // Must come before the scene is recorded, because it clears groundScene_ along with the old
    // ground.
    sceneUnloading();
    groundScene_ = &scene;
    addNewGround(scene);
}

// Terrain and roads that arrived since the last look (objects made after the
// load, components added later) join; ones whose objects are gone leave.
void BulletPhysicsWorld::addNewGround(Scene& scene) {
    groundStructure_ = scene.structureVersion();
    // Takes the object out of the world before it is freed, as Bullet holds a plain pointer to it.
    std::erase_if(ground_, [&](const std::unique_ptr<Ground>& g) {
        if (g->shape.live()) return false;
        if (g->inWorld) world_->removeCollisionObject(&g->object);
        return true;
    });
    std::vector<GroundShape> found;
    collectGroundShapes(scene, found);
    for (auto& shape : found) {
        const Component* source = shape.source();
        // Ground is recognised by its source component, so what is already listed keeps its built
        // shape. New ground is only listed here; syncGround builds it and adds it.
        const bool known = std::any_of(ground_.begin(), ground_.end(),
                                       [&](const std::unique_ptr<Ground>& g) { return g->shape.source() == source; });
        if (known) continue;
        auto g = std::make_unique<Ground>();
        g->shape = std::move(shape);
        g->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        g->object.setActivationState(ISLAND_SLEEPING);
        g->object.setFriction(0.9f);
        g->object.setUserIndex(kGroundTag);
        ground_.push_back(std::move(g));
    }
}

void BulletPhysicsWorld::syncGround() {
    for (auto& g : ground_) {
        GroundShape& gs = g->shape;
        const Component* source = gs.source();
        // Whether this ground should be in the world. Ground that is switched off is neither built
        // nor rebuilt until it is switched on again.
        bool on = gs.live() && source && source->isActiveAndEnabled();
        if (on && (!gs.shape || gs.stale())) {
            // New or changed geometry: out of the world, rebuilt, back in.
            if (g->inWorld) world_->removeCollisionObject(&g->object);
            // Cleared so that the comparison at the end of the loop sees a difference and adds the
            // rebuilt object again.
            g->inWorld = false;
            gs.build();
            g->object.setCollisionShape(gs.shape.get());
            // The pointer stays good while ground_ grows, because the list holds each Ground
            // through its own pointer and the shape does not move.
            g->object.setUserPointer(&gs);  // raycastSolid's way into a road, and the wheels' to its surface
            g->object.setUserIndex(kGroundTag);
            g->version = 0;
        }
        // Building may leave no shape; such ground stays out of the world.
        on = on && gs.shape;
        if (on && gs.owner->transformVersion() != g->version) {
            g->object.setWorldTransform(gs.worldTransform());
            // Needed because sleeping scenery is passed over when Bullet refreshes bounds. Ground
            // that is not in the world gets its bounds when it is added.
            if (g->inWorld) world_->updateSingleAabb(&g->object);
            g->version = gs.owner->transformVersion();
        }
        if (on == g->inWorld) continue;
        if (on) {
            world_->addCollisionObject(&g->object, PhysicsGroup::Static, kSceneryMask);
        } else {
            world_->removeCollisionObject(&g->object);
        }
        g->inWorld = on;
    }
}

void BulletPhysicsWorld::sceneUnloading() {
    for (auto& g : ground_)
        if (g->inWorld) world_->removeCollisionObject(&g->object);
    ground_.clear();
    // With no scene recorded, the next fixedStep scans afresh, even if the next scene has the same
    // address.
    groundScene_ = nullptr;
}

// ---- triggers -------------------------------------------------------------------------

void BulletPhysicsWorld::addTrigger(TriggerVolume& t) {
    for (auto& tr : triggers_)
        if (tr->volume.get() == &t) return;
    auto tr = std::make_unique<Trigger>();
    tr->volume = &t;
    triggers_.push_back(std::move(tr));
}

// The volume's record of who is inside goes with it, so no leave events follow.
void BulletPhysicsWorld::removeTrigger(TriggerVolume& t) {
    std::erase_if(triggers_, [&](auto& tr) { return tr->volume.get() == &t; });
}

namespace {
// Gathers the rigid bodies whose broadphase bounds meet a box. These are candidates only, which
// updateTriggers then tests part by part. Scenery is not a rigid body and drops out at the upcast.
struct BodiesInBox : btBroadphaseAabbCallback {
    std::vector<RigidBody*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const btRigidBody* rb = btRigidBody::upcast(obj)) {
            if (auto* b = static_cast<RigidBody*>(rb->getUserPointer())) found.push_back(b);
        }
        return true;
    }
};
}  // namespace

// Compares what overlaps a volume now with what did last time. Events are gathered first and sent
// once the walk is over, because a handler may add or remove triggers and bodies. They hold
// references, so an object destroyed by an earlier handler is skipped.
void BulletPhysicsWorld::updateTriggers() {
    struct Event {
        Ref<Object> volume, other;
        bool enter;
    };
    std::vector<Event> events;
    // The index moves on only past a volume that is still alive; after an erase, the same index
    // already names the next one.
    for (size_t i = 0; i < triggers_.size();) {
        Trigger& t = *triggers_[i];
        TriggerVolume* v = t.volume.get();
        if (!v) {
            triggers_.erase(triggers_.begin() + long(i));
            continue;
        }
        ++i;
        const Object& vo = v->object();
        // The box and its bounds are worked out again only when the volume has moved or been
        // resized.
        if (vo.transformVersion() != t.version || v->size != t.size || v->center != t.center) {
            glm::vec3 centre, half;
            glm::quat rot;
            v->worldBox(centre, rot, half);
            t.box = Obb{centre, glm::mat3_cast(rot), half};
            btVector3 mn, mx;
            btBoxShape(toBt(half)).getAabb(btTransform(toBt(rot), toBt(centre)), mn, mx);
            t.aabbMin = mn;
            t.aabbMax = mx;
            t.version = vo.transformVersion();
            t.size = v->size;
            t.center = v->center;
        }
        BodiesInBox cb;
        broadphase_->aabbTest(t.aabbMin, t.aabbMax, cb);
        std::vector<Ref<BoxCollider>> now;
        for (RigidBody* b : cb.found) {
            BulletBody& body = bulletBody(*b);
            if (!body.inWorld) continue;
            const btTransform& frame = body.rb->getWorldTransform();
            for (const auto& part : body.parts) {
                BoxCollider* c = part.collider.get();
                // Colliders count one by one, not per body: a body with two boxes can enter twice,
                // and its second box may still be inside after the first has left.
                if (!c || !c->isActiveAndEnabled()) continue;
                if (overlaps(t.box, obbOf(frame * part.local, part.half))) now.emplace_back(c);
            }
        }
        for (const auto& c : now) {
            const bool was = std::any_of(t.inside.begin(), t.inside.end(),
                                         [&](const Ref<BoxCollider>& r) { return r.get() == c.get(); });
            if (!was) events.push_back({Ref<Object>(&v->object()), Ref<Object>(&c->object()), true});
        }
        for (const auto& c : t.inside) {
            BoxCollider* col = c.get();
            if (!col) continue;  // gone: nothing left to report to
            const bool still =
                std::any_of(now.begin(), now.end(), [&](const Ref<BoxCollider>& r) { return r.get() == col; });
            // A collider switched off or out of the world while inside just stops counting.
            const RigidBody* b = col->attachedBody();
            const bool present = col->isActiveAndEnabled() && b && b->inWorld();
            if (!still && present) events.push_back({Ref<Object>(&v->object()), Ref<Object>(&col->object()), false});
        }
        // Replaced even where no event was sent, so a collider switched off inside the volume
        // enters anew if it is switched on again there.
        t.inside = std::move(now);
    }
    Engine* engine = Engine::currentOrNull();
    // The lists of who is inside are already up to date by now, so without an engine the events
    // are dropped and not sent later.
    if (!engine) return;
    for (const Event& e : events) {
        Object* vol = e.volume.get();
        Object* other = e.other.get();
        if (vol && other) engine->dispatchTrigger(*vol, *other, e.enter);
    }
}

// ---- the step -------------------------------------------------------------------------------

namespace {

// What btCollisionWorld::rayTestSingle does with a triangle mesh, with the
// mesh's ray grid in place of its BVH walk: the same ray in the mesh's
// space, the same triangle test, the same report to the result.
void rayTestRoad(const btCollisionObject& road, const MeshRayGrid& grid, btCollisionWorld::RayResultCallback& result,
                 const btVector3& from, const btVector3& to) {
    struct Bridge : btTriangleRaycastCallback {
        btCollisionWorld::RayResultCallback& result;
        const btCollisionObject& object;
        const btTransform& world;
        Bridge(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r,
               const btCollisionObject& o, const btTransform& w)
            : btTriangleRaycastCallback(a, b, r.m_flags), result(r), object(o), world(w) {}
        btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = part;
            info.m_triangleIndex = triangle;
            // The grid works in the mesh's own space, so the normal is turned back, and the "true"
            // below tells the result that it is already in world space.
            const btVector3 worldNormal = world.getBasis() * normal;
            btCollisionWorld::LocalRayResult hit(&object, &info, worldNormal, fraction);
            return result.addSingleResult(hit, true);
        }
    };
    const btTransform& world = road.getWorldTransform();
    const btTransform toLocal = world.inverse();
    // The road's transform turns and shifts but does not stretch, so a hit fraction along the
    // local ray holds for the world ray too.
    const btVector3 fromLocal = toLocal * from, toLocalEnd = toLocal * to;
    Bridge bridge(fromLocal, toLocalEnd, result, road, world);
    // Starts from the nearest hit so far: if another object was already struck at 0.4 of the ray,
    // triangles beyond that are not reported.
    bridge.m_hitFraction = result.m_closestHitFraction;
    grid.performRaycast(bridge, fromLocal, toLocalEnd);
}

}  // namespace

// Finds the nearest solid thing between two points, or returns null. The point, normal, fraction
// and triangle are written only on a hit. Objects without contact response are passed through, and
// a ground-only ray also passes what wheels do not roll on.
const btCollisionObject* BulletPhysicsWorld::raycastSolid(const btVector3& from, const btVector3& to,
                                                          const btCollisionObject* ignore, btVector3& hitPoint,
                                                          btVector3& hitNormal, btScalar& fraction,
                                                          int* triangle, RayHits hits) const {
    struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* ignore;
        bool groundOnly;
        int triangle = -1;
        SolidOnly(const btVector3& a, const btVector3& b, const btCollisionObject* ig, bool ground)
            : ClosestRayResultCallback(a, b), ignore(ig), groundOnly(ground) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj == ignore || !obj->hasContactResponse()) return false;
            if (groundOnly && !standsOn(*obj)) return false;
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            // A road is tested here, in the broadphase's order, by its grid;
            // Bullet is told to skip it.
            const GroundShape* ground = groundOf(*obj);
            if (ground && ground->rays) {
                // Bullet declares this method const, but the road's hit has to be recorded in the
                // callback. The cast is allowed because the callback itself, made below, is not
                // const.
                auto& self = const_cast<SolidOnly&>(*this);
                rayTestRoad(*obj, *ground->rays, self, m_rayFromWorld, m_rayToWorld);
                return false;
            }
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
            // Set at every reported hit, so an object without shape information puts back -1 over
            // the triangle of a farther road struck earlier.
            triangle = hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(hit, normalInWorldSpace);
        }
    };
    SolidOnly cb(from, to, ignore, hits == RayHits::Ground);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    hitPoint = cb.m_hitPointWorld;
    hitNormal = cb.m_hitNormalWorld.normalized();
    fraction = cb.m_closestHitFraction;
    if (triangle) *triangle = cb.triangle;
    return cb.m_collisionObject;
}

// Returns how much of the way a ball can travel before it touches something: 0.25 on an 8 m path
// means 2 m are free, and 1 means the whole path is.
float BulletPhysicsWorld::sweepSolid(const glm::vec3& from, const glm::vec3& to, float radius,
                                     const Object* ignore) const {
    // The ground is left out (its shapes are concave: terrain and road
    // meshes); a caller keeps clear of it by its own heights.
    struct Standing : btCollisionWorld::ClosestConvexResultCallback {
        const Object* ignore;
        Standing(const btVector3& a, const btVector3& b, const Object* ig)
            : ClosestConvexResultCallback(a, b), ignore(ig) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!obj->hasContactResponse() || obj->getCollisionShape()->isConcave()) return false;
            // The type is checked before the cast because only a rigid body's user pointer is a
            // RigidBody; on ground it would be a GroundShape. The ignored object is left out with
            // all the boxes of its body.
            if (obj->getInternalType() == btCollisionObject::CO_RIGID_BODY && obj->getUserPointer() &&
                &static_cast<const RigidBody*>(obj->getUserPointer())->object() == ignore)
                return false;
            return ClosestConvexResultCallback::needsCollision(proxy);
        }
    };
    const glm::vec3 d = to - from;
    // A path shorter than 0.1 mm has no useful direction and counts as free.
    if (glm::dot(d, d) < 1e-8f) return 1.0f;
    const btVector3 a = toBt(from), b = toBt(to);
    btSphereShape ball(radius);
    Standing cb(a, b, ignore);
    world_->convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), a),
                            btTransform(btQuaternion::getIdentity(), b), cb);
    return cb.hasHit() ? float(cb.m_closestHitFraction) : 1.0f;
}

// The triangle is the one raycastSolid gave for this same hit; it is used only when the object is
// ground.
Surface BulletPhysicsWorld::surfaceOf(const btCollisionObject& hit, int triangle, const btVector3& point) {
    // Anything solid that is not terrain or road (a slab, a bridge deck) is paved.
    const GroundShape* ground = groundOf(hit);
    return ground ? ground->surfaceAt(triangle, point) : Surface::Asphalt;
}

// Advances the world by one step of dt. The order matters: scenery and bodies are all in place
// before the first hook runs, so a hook's rays meet the present scene, and triggers are checked
// last, when the objects already stand at their new poses.
void BulletPhysicsWorld::fixedStep(float dt) {
    if (Engine* e = Engine::currentOrNull()) {
        // A new scene replaces all the ground; a changed structure version within the same scene
        // only adds what is new and drops what is gone.
        if (groundScene_ != &e->scene()) scanGround(e->scene());
        else if (groundStructure_ != e->scene().structureVersion()) addNewGround(e->scene());
    }
    // The ground changes only between frames (scripts and loads): while a
    // frame runs, its shapes are looked over at its first step only.
    const long frame = Time::checkingFrame();
    // A negative frame number turns the shortcut off, and the ground is then looked over at every
    // step.
    if (frame < 0 || frame != groundFrame_) {
        groundFrame_ = frame;
        syncGround();
    }
    syncProps();
    // Hooks may switch things on and off: walk a copy, skip what left.
    const std::vector<RigidBody*> bodies = bodies_;
    auto stillHere = [&](RigidBody* b) { return std::find(bodies_.begin(), bodies_.end(), b) != bodies_.end(); };
    for (RigidBody* b : bodies) {
        if (!stillHere(b)) continue;
        // The shape, mass and mode come first, so that a body entering the world for the first
        // time is added with its real boxes.
        prepareBody(*b);
        syncBodyIn(*b);
    }
    for (RigidBody* b : bodies) {
        if (!stillHere(b)) continue;
        auto& hooks = b->stepHooks();
        std::erase_if(hooks, [](const RigidBody::StepHook& h) { return !h.owner || !h.owner->alive; });
        // The size is read again each time round and the hooks are reached by index, since adding
        // one may move the list in memory. A hook added here still runs within this step.
        for (size_t i = 0; i < hooks.size(); ++i) {
            const auto fn = hooks[i].fn;  // a hook may add hooks
            fn(dt);
        }
    }
    // Taken after the hooks and just before the step, so that a pose changed by a hook is the one
    // interpolation starts from.
    for (RigidBody* b : bodies_)
        if (BulletBody& body = bulletBody(*b); body.inWorld) body.before = body.rb->getWorldTransform();
    // With 0 substeps Bullet takes dt as it is and makes one step of that length, keeping no time
    // over for later.
    world_->stepSimulation(dt, 0, dt);
    for (RigidBody* b : bodies_) syncBodyOut(*b);
    updateTriggers();
}

}  // namespace ch
