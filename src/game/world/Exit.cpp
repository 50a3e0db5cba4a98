/*
 * Deactivates Car on a "Player" entry; the object is switched off, not destroyed, so it can
 * return.
 */
#include "game/world/Exit.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<Exit> reg("Exit", [](auto& c) { c.field("Car", &Exit::Car); });
}  // namespace

void Exit::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") Car->setActive(false);
}

}  // namespace ch
