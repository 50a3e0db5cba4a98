/*
 * Gives game code read access to the running engine's input for the frame.
 */
#include "core/Input.h"

#include "core/Engine.h"

namespace ch::Input {
const InputFrame& frame() { return Engine::current().input(); }
bool backKeyDown() { return Engine::current().input().backDown; }
}  // namespace ch::Input
