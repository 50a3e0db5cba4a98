#pragma once
// What the driver asks of a truck in one frame, whichever control it came from.
namespace ch {

struct DriveInput {
    float gas = 0;          // 0..1
    float brake = 0;        // 0..1; held at a standstill it drives backwards
    bool handbrake = false;
    float steer = 0;        // -1 full left .. 1 full right
    bool analogSteer = false;  // wheel, tilt, stick or autopilot: follow it closely
};

}  // namespace ch
