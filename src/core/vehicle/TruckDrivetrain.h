#pragma once
// Engine, torque curve and a simple automatic gearbox: from speed and pedal
// to the force the driven wheels push with. Plain arithmetic, no physics.
#include <vector>

namespace ch {

struct DrivetrainSetup {
    float maxTorque = 1500.0f;    // N m at the flywheel, on the flat of the curve
    float topSpeed = 90.0f;       // km/h, where the governor holds the truck
    float reverseSpeed = 16.0f;   // km/h
    float wheelRadius = 0.52f;    // m
    float idleRpm = 650.0f;
    float maxRpm = 2300.0f;
    float shiftTime = 0.35f;      // s without drive while the gearbox shifts
    std::vector<float> gears{6.8f, 4.6f, 3.2f, 2.3f, 1.7f, 1.3f, 1.0f};
    float reverseGear = 6.0f;
};

class TruckDrivetrain {
public:
    explicit TruckDrivetrain(const DrivetrainSetup& setup = {});
    void configure(const DrivetrainSetup& setup);
    const DrivetrainSetup& setup() const { return setup_; }

    // One step: `speed` along the truck (m/s, negative backwards), `throttle`
    // 0..1, `reverse` for the reverse gear. Returns the total drive force at
    // the wheels in newtons (negative pushes backwards).
    float step(float dt, float speed, float throttle, bool reverse);

    int gear() const { return gear_; }  // -1 reverse, 1..N forward
    float rpm() const { return rpm_; }
    // 0 at idle .. 1 at the limiter.
    float rpmFraction() const;
    float finalDrive() const { return finalDrive_; }
    // Flywheel torque at `rpm` with the pedal down.
    float torqueAt(float rpm) const;

private:
    float rpmFor(float speed, float ratio) const;
    DrivetrainSetup setup_;
    float finalDrive_ = 1.0f;
    int gear_ = 1;
    float rpm_ = 0;
    float shiftTimer_ = 0;
};

}  // namespace ch
