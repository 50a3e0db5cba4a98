/*
 * Activates Car on a "Player" entry; leaving the volume changes nothing, as only entry is handled.
 */
#include "game/world/Enter.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<Enter> reg("Enter", [](auto& c) { c.field("Car", &Enter::Car); });
}  // namespace

void Enter::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") Car->setActive(true);
}

}  // namespace ch
