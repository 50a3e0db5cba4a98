#include "backends/bullet/RaycastTruck.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "core/Object.h"
#include "backends/bullet/BulletBody.h"
#include "backends/bullet/BulletPhysicsWorld.h"

namespace ch {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;

// The stock raycaster takes the nearest hit of any kind: a trigger volume on
// the road would count as ground and the truck would drop through it, and a
// fence top or a traffic car would lift it: wheels stand on the ground only.
// It also notes what each wheel stands on: the vehicle casts one ray per
// wheel, in wheel order, so the count since `restart` says whose ray this is.
struct SolidRaycaster : btVehicleRaycaster {
    BulletBody* body = nullptr;
    std::vector<Surface> surfaces;
    size_t next = 0;
    void restart() { next = 0; }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const size_t wheel = next++;
        if (!body || !body->owner) return nullptr;
        btVector3 p, n;
        btScalar f = 1;
        int triangle = -1;
        const btCollisionObject* hit =
            body->owner->raycastSolid(from, to, body->rb.get(), p, n, f, &triangle, RayHits::Ground);
        if (!hit) return nullptr;
        if (wheel < surfaces.size()) surfaces[wheel] = BulletPhysicsWorld::surfaceOf(*hit, triangle, p);
        result.m_hitPointInWorld = p;
        result.m_hitNormalInWorld = n;
        result.m_distFraction = f;
        return const_cast<btCollisionObject*>(hit);
    }
};

// Each wheel's friction from the tyre and the ground just found under it,
// before Bullet works out the wheels' grip for the step.
struct SurfaceVehicle : btRaycastVehicle {
    const SolidRaycaster& ground;
    float tyreGrip;
    SurfaceVehicle(const btVehicleTuning& t, btRigidBody* chassis, SolidRaycaster& rc, float grip)
        : btRaycastVehicle(t, chassis, &rc), ground(rc), tyreGrip(grip) {}
    void updateFriction(btScalar dt) override {
        for (int i = 0; i < getNumWheels() && size_t(i) < ground.surfaces.size(); ++i)
            getWheelInfo(i).m_frictionSlip = tyreGrip * surfaceTraits(ground.surfaces[size_t(i)]).grip;
        btRaycastVehicle::updateFriction(dt);
    }
};

}  // namespace

struct RaycastTruck::Impl : btActionInterface {
    Ref<RigidBody> owner;  // the truck may outlive its body while a scene goes
    BulletBody& body;
    float mass = 1;
    ChassisTuning tuning;
    std::vector<WheelMount> mounts;
    std::vector<btVector3> connection;  // chassis space
    vec3 com{0.0f};
    SolidRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning vt;
    std::unique_ptr<SurfaceVehicle> vehicle;
    std::vector<float> drive, brake, steer;
    std::vector<std::pair<int, int>> axles;  // left, right wheel of each axle

    Impl(RigidBody& rb, const ChassisTuning& t, const std::vector<WheelMount>& w)
        : owner(&rb), body(bulletBody(rb)), mass(std::max(rb.mass, 1.0f)), tuning(t), mounts(w), com(rb.centerOfMass) {
        raycaster.body = &body;
        vt.m_suspensionStiffness = t.suspensionStiffness;
        vt.m_suspensionCompression = t.dampingCompression;
        vt.m_suspensionDamping = t.dampingRelaxation;
        vt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
        vt.m_frictionSlip = t.grip;
        vt.m_maxSuspensionForce = t.maxSuspensionForce;
        raycaster.surfaces.assign(w.size(), Surface::Asphalt);
        vehicle = std::make_unique<SurfaceVehicle>(vt, body.rb.get(), raycaster, t.grip);
        vehicle->setCoordinateSystem(0, 1, 2);
        // Springs already carry the truck's share at rest, so the hubs sit where they are drawn.
        const float n = float(std::max<size_t>(w.size(), 1));
        const float sag = std::clamp(kGravity / (n * t.suspensionStiffness), 0.0f, t.suspensionTravel * 0.8f);
        for (const WheelMount& s : w) {
            const btVector3 conn = toBt(s.hub - com + vec3(0, t.suspensionRest - sag, 0));
            connection.push_back(conn);
            btWheelInfo& info = vehicle->addWheel(conn, btVector3(0, -1, 0), btVector3(-1, 0, 0), t.suspensionRest,
                                                  s.radius, vt, s.steered);
            info.m_rollInfluence = t.rollInfluence;
            info.m_maxSuspensionForce = t.maxSuspensionForce;
        }
        drive.assign(w.size(), 0.0f);
        brake.assign(w.size(), 0.0f);
        steer.assign(w.size(), 0.0f);
        // Axles: wheels at the same length along the truck on opposite sides.
        std::vector<bool> used(w.size(), false);
        for (size_t i = 0; i < w.size(); ++i) {
            if (used[i]) continue;
            for (size_t j = i + 1; j < w.size(); ++j) {
                if (used[j] || std::abs(w[i].hub.z - w[j].hub.z) > 0.3f || w[i].hub.x * w[j].hub.x >= 0) continue;
                const bool iLeft = w[i].hub.x < w[j].hub.x;
                axles.emplace_back(iLeft ? int(i) : int(j), iLeft ? int(j) : int(i));
                used[i] = used[j] = true;
                break;
            }
        }
    }

    void updateAction(btCollisionWorld*, btScalar dt) override {
        btRigidBody& rb = *body.rb;
        const btVector3 v = rb.getLinearVelocity();
        const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
        const btVector3 up = basis.getColumn(1);
        const bool dynamic = !rb.isStaticOrKinematicObject();

        for (int i = 0; i < int(mounts.size()); ++i) {
            vehicle->setSteeringValue(steer[size_t(i)], i);
            const float force = drive[size_t(i)];
            vehicle->applyEngineForce(force, i);
            // Bullet's brake is the most impulse a step may take off the wheel.
            vehicle->setBrake(force != 0.0f ? 0.0f : brake[size_t(i)] * dt, i);
        }

        if (dynamic) {
            // Air drag, against the motion.
            const float v2 = v.length2();
            if (v2 > 1e-4f) {
                const float drag = 0.5f * kAirDensity * tuning.dragArea * v2;
                rb.applyCentralImpulse(-v.normalized() * std::min(drag * dt, std::sqrt(v2) * mass));
            }
            // Anti-roll bars push the extended side down and the compressed side up.
            const btVector3 origin = rb.getWorldTransform().getOrigin();
            for (const auto& [l, r] : axles) {
                const btWheelInfo& wl = vehicle->getWheelInfo(l);
                const btWheelInfo& wr = vehicle->getWheelInfo(r);
                if (!wl.m_raycastInfo.m_isInContact && !wr.m_raycastInfo.m_isInContact) continue;
                const float diff = wl.m_raycastInfo.m_suspensionLength - wr.m_raycastInfo.m_suspensionLength;
                const btVector3 impulse = up * (tuning.antiRoll * diff * dt);
                if (wl.m_raycastInfo.m_isInContact)
                    rb.applyImpulse(-impulse, wl.m_raycastInfo.m_contactPointWS - origin);
                if (wr.m_raycastInfo.m_isInContact)
                    rb.applyImpulse(impulse, wr.m_raycastInfo.m_contactPointWS - origin);
            }
        }
        raycaster.restart();
        vehicle->updateVehicle(dt);
        if (dynamic) resistRolling(rb, dt);
    }

    // Each grounded wheel's load times its surface's resistance, against the
    // truck's motion along the wheel, level with the centre of mass beside
    // the wheel: a wheel off the road on one side turns the truck toward it
    // without tipping it. A spring at full stretch carries no more than twice
    // its share, so one hard bump does not become a shove.
    void resistRolling(btRigidBody& rb, btScalar dt) {
        const btVector3 com = rb.getCenterOfMassPosition();
        const btVector3 up = rb.getWorldTransform().getBasis().getColumn(1);
        const btVector3 v = rb.getLinearVelocity();
        const float share = mass * kGravity / float(std::max<size_t>(mounts.size(), 1));
        for (int i = 0; i < int(mounts.size()); ++i) {
            const btWheelInfo& w = vehicle->getWheelInfo(i);
            if (!w.m_raycastInfo.m_isInContact) continue;
            const btVector3& n = w.m_raycastInfo.m_contactNormalWS;
            btVector3 axle = w.m_worldTransform.getBasis().getColumn(0);
            axle -= n * axle.dot(n);
            if (axle.length2() < 1e-6f) continue;
            const btVector3 along = n.cross(axle).normalized();
            const float rolling = v.dot(along);
            if (std::abs(rolling) < 0.05f) continue;  // at rest the brakes hold it
            const float load = std::clamp(float(w.m_wheelsSuspensionForce), 0.0f, 2.0f * share);
            const float force = rollingResistance(raycaster.surfaces[size_t(i)], rolling) * load;
            // Never more than stops this wheel's share of the truck.
            const float impulse = std::min(force * dt, std::abs(rolling) * share / kGravity);
            btVector3 at = w.m_raycastInfo.m_contactPointWS - com;
            at -= up * at.dot(up);
            rb.applyImpulse(along * -std::copysign(impulse, rolling), at);
        }
    }

    void debugDraw(btIDebugDraw*) override {}
};

RaycastTruck::RaycastTruck(RigidBody& body, const ChassisTuning& tuning, const std::vector<WheelMount>& wheels)
    : impl_(std::make_unique<Impl>(body, tuning, wheels)) {
    BulletBody& b = bulletBody(body);
    b.actions.push_back(impl_.get());
    if (b.inWorld && b.owner) b.owner->dynamics().addAction(impl_.get());
}

RaycastTruck::~RaycastTruck() {
    if (!impl_->owner) return;
    BulletBody& b = impl_->body;
    std::erase(b.actions, static_cast<btActionInterface*>(impl_.get()));
    if (b.inWorld && b.owner) b.owner->dynamics().removeAction(impl_.get());
}

int RaycastTruck::wheelCount() const { return int(impl_->mounts.size()); }

const WheelMount& RaycastTruck::mount(int i) const { return impl_->mounts[size_t(i)]; }

void RaycastTruck::setWheel(int i, float driveForce, float brakeForce, float steer) {
    impl_->drive[size_t(i)] = driveForce;
    impl_->brake[size_t(i)] = std::max(brakeForce, 0.0f);
    impl_->steer[size_t(i)] = steer;
}

float RaycastTruck::forwardSpeed() const {
    if (!impl_->owner) return 0.0f;
    const btRigidBody& rb = *impl_->body.rb;
    return rb.getLinearVelocity().dot(rb.getWorldTransform().getBasis().getColumn(2));
}

WheelState RaycastTruck::wheel(int i) const {
    const btWheelInfo& w = impl_->vehicle->getWheelInfo(i);
    WheelState s;
    const btVector3 hub = impl_->connection[size_t(i)] + btVector3(0, -w.m_raycastInfo.m_suspensionLength, 0);
    s.localPosition = fromBt(hub) + impl_->com;
    s.steer = impl_->steer[size_t(i)];
    s.spin = w.m_rotation;
    s.grounded = w.m_raycastInfo.m_isInContact;
    s.slip = s.grounded ? std::clamp(1.0f - w.m_skidInfo, 0.0f, 1.0f) : 0.0f;
    s.surface = impl_->raycaster.surfaces[size_t(i)];
    return s;
}

int RaycastTruck::groundedWheels() const {
    int n = 0;
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i)
        if (impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

float RaycastTruck::mass() const { return impl_->owner ? impl_->owner->mass : 0.0f; }

void RaycastTruck::wake() {
    if (RigidBody* b = impl_->owner.get()) b->wake();
}

namespace {

class BulletTruckBuilder : public TruckPhysics::Builder {
public:
    std::unique_ptr<TruckPhysics> build(Object& truck, const ChassisTuning& tuning,
                                        const std::vector<WheelMount>& wheels, const LifeToken& owner,
                                        std::function<void(float)> step) const override {
        RigidBody* body = truck.get<RigidBody>();
        if (!body) return nullptr;
        auto t = std::make_unique<RaycastTruck>(*body, tuning, wheels);
        body->addStepHook(owner, std::move(step));
        return t;
    }
};

TruckPhysics::Builder& bullet() {
    static BulletTruckBuilder builder;
    return builder;
}

const Backend<TruckPhysics::Builder>::Registration reg(&bullet);

}  // namespace

}  // namespace ch
