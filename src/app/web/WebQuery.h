#pragma once
// A read-only view of the running game for the page and the browser tests,
// as JSON: "state", "pref KEY", "center Class.Field" (window pixels, null
// while that element is not shown), "truck" (speed, steering, gear and steering mode of
// the truck being driven), "autopilot" (what the route's autopilot would press
// now); the last two null outside a level.
#include "app/Layer.h"

#include <string>

namespace ch {
class Engine;
std::string webQuery(Engine& engine, const std::string& what, const std::string& arg);
}  // namespace ch
