#pragma once
// The device's tilt as the browser reports it (devicemotion), in the axes
// the desktop's accelerometer uses, and how the screen is turned.
#include "backends/web/Layer.h"

#include <optional>

#include "core/Math.h"
#include "core/Tilt.h"

namespace ch {

// Gravity in the device's axes (m/s^2, +9.8 on the axis pointing up at
// rest), or none while the browser has reported no motion.
std::optional<vec3> browserDeviceGravity();
// The screen's turn from the device's natural orientation.
ScreenTurn browserScreenTurn();

}  // namespace ch
