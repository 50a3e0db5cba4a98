#pragma once
// The wheels of a truck: a raycast vehicle on a RigidBody, with the parts
// Bullet's own leaves out: air drag, rolling resistance, anti-roll bars and a
// wheel raycast that ignores trigger volumes. The drivetrain that decides
// the forces lives with the VehicleController; this is only the physics.
// No Bullet types in this header.
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace ch {

class RigidBody;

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
    float suspensionStiffness = 22.0f;    // per kg of truck, per wheel (Bullet's measure)
    float dampingCompression = 2.6f;
    float dampingRelaxation = 3.6f;
    float maxSuspensionForce = 200000.0f; // N per wheel; Bullet's 6000 sinks a loaded truck
    float grip = 1.3f;                    // tyre friction coefficient
    float rollInfluence = 0.12f;          // 1: side forces roll the body fully
    float antiRoll = 260000.0f;           // N per m of difference across an axle
    float dragArea = 6.5f;                // m^2, drag coefficient times frontal area
    float rollingResistance = 0.007f;     // of the weight
};

struct WheelState {
    vec3 localPosition{0.0f};  // hub, truck object space
    float steer = 0;           // radians, + to the right
    float spin = 0;            // radians rolled
    bool grounded = false;
    float slip = 0;            // 0 gripping .. 1 sliding
};

class RaycastTruck {
public:
    RaycastTruck(RigidBody& body, const ChassisTuning& tuning, const std::vector<WheelMount>& wheels);
    ~RaycastTruck();
    RaycastTruck(const RaycastTruck&) = delete;
    RaycastTruck& operator=(const RaycastTruck&) = delete;

    int wheelCount() const;
    const WheelMount& mount(int i) const;
    // Per wheel, for the coming steps: drive force and brake force (N) and
    // steering angle (radians, + turns right). A drive force wins over the brake.
    void setWheel(int i, float driveForce, float brakeForce, float steer);
    // Along the truck's forward, m/s (negative backwards).
    float forwardSpeed() const;
    WheelState wheel(int i) const;
    int groundedWheels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
