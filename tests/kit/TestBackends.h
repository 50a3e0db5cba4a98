#pragma once
// The backends a test of the game runs on, behind the core's interfaces:
// tests of game behaviour make them here and never include a backend (only
// the tests under tests/backends/ do, each of its own backend).
#include <memory>
#include <string>

#include "core/PrefStore.h"
#include "core/physics/PhysicsWorld.h"

namespace ch::test {

// Bullet's world, as the game runs on.
std::unique_ptr<PhysicsWorld> makePhysicsWorld();
// The save file at `path`, as the game opens it.
std::unique_ptr<PrefStore> openSaveFile(const std::string& path);

}  // namespace ch::test
