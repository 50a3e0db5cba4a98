#include "platform/Input.h"

#include "platform/Engine.h"

namespace ch::Input {
const InputFrame& frame() { return Engine::current().input(); }
bool backKeyDown() { return Engine::current().input().backDown; }
bool key(const std::string& name) { return Engine::current().input().keysHeld.count(name) > 0; }
}  // namespace ch::Input
