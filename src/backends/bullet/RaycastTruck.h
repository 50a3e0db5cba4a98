#pragma once
// The wheels of a truck: a raycast vehicle on a RigidBody, with the parts
// Bullet's own leaves out: air drag, rolling resistance, anti-roll bars and a
// wheel raycast that ignores trigger volumes. The drivetrain that decides
// the forces lives with the VehicleController; this is only the physics.
// No Bullet types in this header.
#include "backends/bullet/Layer.h"

#include <memory>
#include <vector>

#include "core/vehicle/TruckPhysics.h"

namespace ch {

class RigidBody;

class RaycastTruck : public TruckPhysics {
public:
    RaycastTruck(RigidBody& body, const ChassisTuning& tuning, const std::vector<WheelMount>& wheels);
    ~RaycastTruck() override;
    RaycastTruck(const RaycastTruck&) = delete;
    RaycastTruck& operator=(const RaycastTruck&) = delete;

    int wheelCount() const override;
    const WheelMount& mount(int i) const override;
    void setWheel(int i, float driveForce, float brakeForce, float steer) override;
    float forwardSpeed() const override;
    WheelState wheel(int i) const override;
    int groundedWheels() const override;
    float mass() const override;
    void wake() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
