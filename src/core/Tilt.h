#pragma once
// From the accelerometer to the steering: the reading in the device's own
// axes (portrait: +x right, +y up, +z out of the screen; it measures the push
// against gravity, 9.81 m/s^2 upward at rest) turned into gravity across the
// screen as the player holds it, then into a steering amount.
#include "core/Math.h"

namespace ch {

// How the screen is turned from the device's portrait, as the display reports it.
enum class ScreenTurn {
    Natural,          // portrait, or a device whose turn is unknown (desktop)
    LandscapeLeft,    // landscape, the device's right edge up
    LandscapeRight,   // landscape, the device's left edge up
    PortraitFlipped,  // upside down
};

namespace Tilt {

constexpr float kDeadZoneDegrees = 4.0f;   // tilt that steers nothing
constexpr float kFullLockDegrees = 28.0f;  // tilt for full lock
constexpr float kStandardGravity = 9.80665f;

// Gravity in screen axes (x across the screen to the right, y up it, unit
// length at rest) from an accelerometer reading in m/s^2.
vec3 screenGravity(vec3 accel, ScreenTurn turn);
// Steering -1 (full left) .. 1 (full right) from gravity in screen axes: the
// screen's right side dipping steers right; a dead zone round level, full
// lock from kFullLockDegrees on. A device lying flat steers nothing.
float steer(vec3 gravity);
// Both at once: what a sensor reading steers.
inline float steerFromSensor(vec3 accel, ScreenTurn turn) { return steer(screenGravity(accel, turn)); }

}  // namespace Tilt
}  // namespace ch
