#pragma once
// Scenario lines served by subsystems outside the engine core. Each returns
// false with `error` set when it cannot do what the line asks.
#include <string>

namespace ch {
class Object;
// hold/release CONTROL: gas, brake, handbrake, left or right.
bool vehicleHold(const std::string& control, bool held, std::string& error);
// autopilot on/off: drive the current truck along the active level's route.
bool vehicleAutopilot(bool on, std::string& error);
// expect kinematic: whether the rigid body on `o` is kinematic.
bool bodyKinematic(const Object& o, bool& kinematic, std::string& error);
// expect banner SLOT: top-left, top-right, smart or large-top-right.
bool adBannerVisible(const std::string& slot, bool& visible, std::string& error);
}  // namespace ch
