/*
 * Turns a raw accelerometer reading into steering: the push is negated into gravity, its axes are
 * swapped to match how the screen is held, and the sideways lean becomes a fraction of full lock.
 */
#include "core/Tilt.h"

#include <algorithm>
#include <cmath>

namespace ch::Tilt {

vec3 screenGravity(vec3 accel, ScreenTurn turn) {
    const vec3 g = -accel / kStandardGravity;
    switch (turn) {
        case ScreenTurn::LandscapeLeft: return vec3(-g.y, g.x, g.z);   // screen up is the device's right edge
        case ScreenTurn::LandscapeRight: return vec3(g.y, -g.x, g.z);  // screen up is its left edge
        case ScreenTurn::PortraitFlipped: return vec3(-g.x, -g.y, g.z);
        case ScreenTurn::Natural: break;
    }
    return g;
}

float steer(vec3 gravity) {
    const float len = glm::length(gravity);
    if (len < 1e-3f) return 0.0f;
    const float deg = glm::degrees(std::asin(std::clamp(gravity.x / len, -1.0f, 1.0f)));
    const float beyond = std::max(std::abs(deg) - kDeadZoneDegrees, 0.0f);
    // A 16 degree lean gives (16 - 4) / (28 - 4) = 0.5, and copysign puts the side back.
    return std::copysign(std::min(beyond / (kFullLockDegrees - kDeadZoneDegrees), 1.0f), deg);
}

}  // namespace ch::Tilt
