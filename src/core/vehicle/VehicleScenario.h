#pragma once
// The vehicle kit's side of scenario scripts: `hold`/`release` of the
// on-screen controls and `autopilot on|off` (declared in ScenarioHooks.h).
// A scripted hold is a thumb that never lifts: it counts only where a thumb
// could press, so a pedal that is hidden or has its image disabled ignores
// it, and "left"/"right" turn the on-screen wheel in wheel mode and stand for
// the device's tilt in tilt mode.
#include <string>

#include "core/ScenarioHooks.h"
#include "core/vehicle/DriveInput.h"

namespace ch::VehicleScenario {
// gas, brake, handbrake, left or right held by the script.
bool held(const std::string& control);
// Back to no holds (tests).
void releaseAll();
// What the autopilot would do now on the truck's route while the player's
// controls drive it (it starts advising on the first call); null with
// `error` outside a level. The browser tests drive by touch from this.
const DriveInput* advice(std::string& error);
}  // namespace ch::VehicleScenario
