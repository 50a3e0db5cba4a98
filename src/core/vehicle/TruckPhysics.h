#pragma once
// The physics under a driven truck, as the vehicle kit sees it: wheels on the
// truck object's rigid body, with the air drag, anti-roll bars and rolling
// resistance a raycast vehicle leaves out; each wheel's grip and rolling
// resistance come from the surface it stands on (Surface.h). The physics backend builds it
// (bullet/RaycastTruck); the drivetrain that decides the forces is the kit's.
#include <functional>
#include <memory>
#include <vector>

#include "core/Backend.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/vehicle/Surface.h"

namespace ch {

class Object;

struct WheelMount {
    vec3 hub{0.0f};  // wheel centre at rest, in the truck object's space
    float radius = 0.5f;
    bool steered = false;
    bool driven = false;
    bool handbrake = false;
};

struct ChassisTuning {
    float suspensionRest = 0.45f;         // m, spring length with no load
    float suspensionTravel = 0.35f;       // m, most the spring compresses
    float suspensionStiffness = 22.0f;    // per kg of truck, per wheel
    float dampingCompression = 2.6f;
    float dampingRelaxation = 3.6f;
    float maxSuspensionForce = 200000.0f; // N per wheel; 6000 sinks a loaded truck
    float grip = 1.3f;                    // tyre friction coefficient on asphalt
    float rollInfluence = 0.12f;          // 1: side forces roll the body fully
    float antiRoll = 260000.0f;           // N per m of difference across an axle
    float dragArea = 6.5f;                // m^2, drag coefficient times frontal area
};

struct WheelState {
    vec3 localPosition{0.0f};  // hub, truck object space
    float steer = 0;           // radians, + to the right
    float spin = 0;            // radians rolled
    bool grounded = false;
    float slip = 0;            // 0 gripping .. 1 sliding
    Surface surface = Surface::Asphalt;  // under it, while grounded
};

class TruckPhysics {
public:
    // What the physics backend registers to build trucks.
    struct Builder {
        virtual ~Builder() = default;
        virtual std::unique_ptr<TruckPhysics> build(Object& truck, const ChassisTuning& tuning,
                                                    const std::vector<WheelMount>& wheels, const LifeToken& owner,
                                                    std::function<void(float dt)> step) const = 0;
    };

    // Wheels on the rigid body of `truck`; null when it has none. `step` runs
    // before every physics step while the body is in the world, until `owner` ends.
    static std::unique_ptr<TruckPhysics> build(Object& truck, const ChassisTuning& tuning,
                                               const std::vector<WheelMount>& wheels, const LifeToken& owner,
                                               std::function<void(float dt)> step) {
        return Backend<Builder>::get().build(truck, tuning, wheels, owner, std::move(step));
    }

    virtual ~TruckPhysics() = default;
    virtual int wheelCount() const = 0;
    virtual const WheelMount& mount(int i) const = 0;
    // Per wheel, for the coming steps: drive force and brake force (N) and
    // steering angle (radians, + turns right). A drive force wins over the brake.
    virtual void setWheel(int i, float driveForce, float brakeForce, float steer) = 0;
    // Along the truck's forward, m/s (negative backwards); 0 once the body has gone.
    virtual float forwardSpeed() const = 0;
    virtual WheelState wheel(int i) const = 0;
    virtual int groundedWheels() const = 0;
    // The body's mass in kg.
    virtual float mass() const = 0;
    // Keeps the body awake (a driven truck must not fall asleep under its driver).
    virtual void wake() = 0;
};

}  // namespace ch
