/*
 * Forwards each factory to its backend, Bullet or SQLite, and hands the caller ownership through
 * the core interface.
 */
#include "kit/TestBackends.h"

#include "backends/bullet/BulletPhysicsWorld.h"
#include "backends/sqlite/SqlitePrefStorage.h"

namespace ch::test {

std::unique_ptr<PhysicsWorld> makePhysicsWorld() { return createBulletWorld(); }

std::unique_ptr<PrefStore> openSaveFile(const std::string& path) { return openPrefStore(path); }

}  // namespace ch::test
