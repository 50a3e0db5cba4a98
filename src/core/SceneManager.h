#pragma once
#include <string>

namespace ch::SceneManager {
// Asks for `name` to replace the current scene at the end of this frame,
// as a fresh copy even when it is the scene already shown.
void load(const std::string& name);
std::string activeSceneName();
}  // namespace ch::SceneManager
