#include "world/Exit.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<Exit> reg("Exit", [](auto& c) { c.field("Car", &Exit::Car); });
}  // namespace

void Exit::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") Car->setActive(false);
}

}  // namespace ch
