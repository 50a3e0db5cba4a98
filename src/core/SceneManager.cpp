/*
 * Forwards scene requests and the active scene's name to the current engine.
 */
#include "core/SceneManager.h"

#include "core/Engine.h"

namespace ch::SceneManager {
void load(const std::string& name) { Engine::current().requestLoad(name); }
std::string activeSceneName() { return Engine::current().scene().name(); }
}  // namespace ch::SceneManager
