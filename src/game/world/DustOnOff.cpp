/*
 * Sends "Player" entries and exits through one show(), so both switch the same three objects;
 * other tags change nothing. The latest event decides, as no count of entries is kept.
 */
#include "game/world/DustOnOff.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<DustOnOff> reg("DustOnOff", [](auto& c) {
    c.field("Dust", &DustOnOff::Dust).field("Dust2", &DustOnOff::Dust2).field("Dust3", &DustOnOff::Dust3);
});
}  // namespace

void DustOnOff::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") show(true);
}

void DustOnOff::triggerLeave(const std::string& otherTag) {
    if (otherTag == "Player") show(false);
}

void DustOnOff::show(bool on) {
    Dust->setActive(on);
    Dust2->setActive(on);
    Dust3->setActive(on);
}

}  // namespace ch
