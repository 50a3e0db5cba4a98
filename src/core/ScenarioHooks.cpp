// Until the vehicle kit and the advertising service provide their own
// versions of these (strong symbols), the lines answer "not available".
#include "core/ScenarioHooks.h"

namespace ch {
__attribute__((weak)) bool vehicleHold(const std::string&, bool, std::string& error) {
    error = "not available yet: no vehicle kit in this build";
    return false;
}
__attribute__((weak)) bool vehicleAutopilot(bool, std::string& error) {
    error = "not available yet: no vehicle kit in this build";
    return false;
}
__attribute__((weak)) bool bodyKinematic(const Object&, bool&, std::string& error) {
    error = "not available yet: no physics in this build";
    return false;
}
__attribute__((weak)) bool adBannerVisible(const std::string&, bool&, std::string& error) {
    error = "not available yet: no advertising service in this build";
    return false;
}
}  // namespace ch
