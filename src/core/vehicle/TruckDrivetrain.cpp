#include "core/vehicle/TruckDrivetrain.h"

#include <algorithm>
#include <cmath>

namespace ch {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kEfficiency = 0.88f;
constexpr float kShiftUp = 0.9f;    // of max rpm
constexpr float kShiftDown = 0.45f;  // of max rpm
}  // namespace

TruckDrivetrain::TruckDrivetrain(const DrivetrainSetup& setup) { configure(setup); }

void TruckDrivetrain::configure(const DrivetrainSetup& setup) {
    setup_ = setup;
    if (setup_.gears.empty()) setup_.gears = {1.0f};
    // Geared so the limiter is a little past the governed top speed in top gear.
    const float wheelAtTop = setup_.topSpeed / 3.6f * 1.04f / std::max(setup_.wheelRadius, 0.05f);
    const float engineAtMax = setup_.maxRpm / kRadPerSecToRpm;
    finalDrive_ = engineAtMax / std::max(wheelAtTop, 0.1f) / setup_.gears.back();
    gear_ = std::clamp(gear_, 1, int(setup_.gears.size()));
    rpm_ = setup_.idleRpm;
}

float TruckDrivetrain::rpmFor(float speed, float ratio) const {
    return std::abs(speed) / std::max(setup_.wheelRadius, 0.05f) * ratio * finalDrive_ * kRadPerSecToRpm;
}

float TruckDrivetrain::torqueAt(float rpm) const {
    // Diesel-like: strong from low revs, flat through the middle, fading to the limiter.
    const float idle = setup_.idleRpm, max = setup_.maxRpm;
    const float peakFrom = idle + 0.35f * (max - idle), peakTo = idle + 0.65f * (max - idle);
    if (rpm >= max) return 0.0f;
    float f;
    if (rpm < peakFrom) {
        f = 0.7f + 0.3f * std::clamp((rpm - idle) / (peakFrom - idle), 0.0f, 1.0f);
    } else if (rpm <= peakTo) {
        f = 1.0f;
    } else {
        f = 1.0f - 0.25f * (rpm - peakTo) / (max - peakTo);
    }
    return setup_.maxTorque * f;
}

float TruckDrivetrain::rpmFraction() const {
    return std::clamp((rpm_ - setup_.idleRpm) / (setup_.maxRpm - setup_.idleRpm), 0.0f, 1.0f);
}

float TruckDrivetrain::step(float dt, float speed, float throttle, bool reverse) {
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    const int top = int(setup_.gears.size());
    if (reverse) {
        gear_ = -1;
    } else {
        if (gear_ < 1) gear_ = 1;
        // Shift on the revs the wheels give in the present gear.
        const float wheelRpm = rpmFor(speed, setup_.gears[size_t(gear_ - 1)]);
        if (shiftTimer_ <= 0) {
            if (gear_ < top && wheelRpm > kShiftUp * setup_.maxRpm && throttle > 0) {
                ++gear_;
                shiftTimer_ = setup_.shiftTime;
            } else if (gear_ > 1 && wheelRpm < kShiftDown * setup_.maxRpm) {
                // Straight down to the gear that suits the speed (a stop ends in first).
                while (gear_ > 1 && rpmFor(speed, setup_.gears[size_t(gear_ - 1)]) < kShiftDown * setup_.maxRpm &&
                       rpmFor(speed, setup_.gears[size_t(gear_ - 2)]) < kShiftUp * setup_.maxRpm * 0.95f)
                    --gear_;
                shiftTimer_ = throttle > 0 ? setup_.shiftTime * 0.5f : 0.0f;
            }
        }
    }
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);

    const float ratio = gear_ < 0 ? setup_.reverseGear : setup_.gears[size_t(gear_ - 1)];
    const float wheelRpm = rpmFor(speed, ratio);
    // Below idle the clutch slips: the engine holds its revs and still pulls.
    const float target = std::max(setup_.idleRpm + throttle * 0.25f * (setup_.maxRpm - setup_.idleRpm) *
                                                      (wheelRpm < setup_.idleRpm ? 1.0f : 0.0f),
                                  wheelRpm);
    rpm_ += (std::min(target, setup_.maxRpm) - rpm_) * std::min(1.0f, dt * 12.0f);
    if (throttle <= 0 || shiftTimer_ > 0) return 0.0f;

    const float engineRpm = std::max(wheelRpm, setup_.idleRpm);
    float force = torqueAt(engineRpm) * ratio * finalDrive_ * kEfficiency / setup_.wheelRadius * throttle;
    // The governor fades the drive out over the last few km/h.
    const float limit = (gear_ < 0 ? setup_.reverseSpeed : setup_.topSpeed) / 3.6f;
    const float moving = gear_ < 0 ? -speed : speed;
    force *= std::clamp((limit - moving) / std::max(0.04f * limit, 0.3f), 0.0f, 1.0f);
    return gear_ < 0 ? -force : force;
}

}  // namespace ch
