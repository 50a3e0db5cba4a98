#include "world/WaterScript.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<WaterScript> reg("WaterScript", [](auto& c) {
    c.field("Dust", &WaterScript::Dust).field("Dust2", &WaterScript::Dust2).field("Dust3", &WaterScript::Dust3);
});
}  // namespace

void WaterScript::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") show(true);
}

void WaterScript::triggerLeave(const std::string& otherTag) {
    if (otherTag == "Player") show(false);
}

void WaterScript::show(bool on) {
    Dust->setActive(on);
    Dust2->setActive(on);
    Dust3->setActive(on);
}

}  // namespace ch
