#include "platform/bullet/RaycastTruck.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/bullet/BulletBody.h"
#include "platform/bullet/BulletPhysicsWorld.h"

namespace ch {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;

// The stock raycaster takes the nearest hit of any kind: a trigger volume on
// the road would count as ground and the truck would drop through it, and a
// fence top or a traffic car would lift it. Wheels stand on the ground only.
struct SolidRaycaster : btVehicleRaycaster {
    RigidBody::Body* body = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (!body || !body->world) return nullptr;
        btVector3 p, n;
        btScalar f = 1;
        const btCollisionObject* hit = body->world->raycastSolid(from, to, body->rb.get(), p, n, f, RayHits::Ground);
        if (!hit) return nullptr;
        result.m_hitPointInWorld = p;
        result.m_hitNormalInWorld = n;
        result.m_distFraction = f;
        return const_cast<btCollisionObject*>(hit);
    }
};

}  // namespace

struct RaycastTruck::Impl : btActionInterface {
    Ref<RigidBody> owner;  // the truck may outlive its body while a scene goes
    RigidBody::Body& body;
    float mass = 1;
    ChassisTuning tuning;
    std::vector<WheelMount> mounts;
    std::vector<btVector3> connection;  // chassis space
    vec3 com{0.0f};
    SolidRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning vt;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<float> drive, brake, steer;
    std::vector<std::pair<int, int>> axles;  // left, right wheel of each axle

    Impl(RigidBody& rb, const ChassisTuning& t, const std::vector<WheelMount>& w)
        : owner(&rb), body(*rb.body()), mass(std::max(rb.mass, 1.0f)), tuning(t), mounts(w), com(rb.centerOfMass) {
        raycaster.body = &body;
        vt.m_suspensionStiffness = t.suspensionStiffness;
        vt.m_suspensionCompression = t.dampingCompression;
        vt.m_suspensionDamping = t.dampingRelaxation;
        vt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
        vt.m_frictionSlip = t.grip;
        vt.m_maxSuspensionForce = t.maxSuspensionForce;
        vehicle = std::make_unique<btRaycastVehicle>(vt, body.rb.get(), &raycaster);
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
        const btVector3 fwd = basis.getColumn(2);
        const float speed = v.dot(fwd);
        const bool dynamic = !rb.isStaticOrKinematicObject();
        const float perWheelRolling =
            tuning.rollingResistance * mass * kGravity / float(std::max<size_t>(mounts.size(), 1));

        for (int i = 0; i < int(mounts.size()); ++i) {
            vehicle->setSteeringValue(steer[size_t(i)], i);
            float force = drive[size_t(i)];
            if (force != 0.0f) {
                // Rolling resistance eats into the drive.
                force -= std::copysign(perWheelRolling, speed) * (std::abs(speed) > 0.05f ? 1.0f : 0.0f);
                vehicle->applyEngineForce(force, i);
                vehicle->setBrake(0, i);
            } else {
                // Bullet's brake is the most impulse a step may take off the wheel.
                vehicle->applyEngineForce(0, i);
                vehicle->setBrake((brake[size_t(i)] + perWheelRolling) * dt, i);
            }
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
        vehicle->updateVehicle(dt);
    }

    void debugDraw(btIDebugDraw*) override {}
};

RaycastTruck::RaycastTruck(RigidBody& body, const ChassisTuning& tuning, const std::vector<WheelMount>& wheels)
    : impl_(std::make_unique<Impl>(body, tuning, wheels)) {
    RigidBody::Body& b = *body.body();
    b.actions.push_back(impl_.get());
    if (b.inWorld && b.world) b.world->dynamics().addAction(impl_.get());
}

RaycastTruck::~RaycastTruck() {
    if (!impl_->owner) return;
    RigidBody::Body& b = impl_->body;
    std::erase(b.actions, static_cast<btActionInterface*>(impl_.get()));
    if (b.inWorld && b.world) b.world->dynamics().removeAction(impl_.get());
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
