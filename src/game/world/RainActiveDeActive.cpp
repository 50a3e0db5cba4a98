/*
 * Turns "Player" entries and exits into one show() call, so the lake and the rain go on and off as
 * a set; other tags are ignored. The latest event decides, as no count of entries is kept, and
 * nothing is switched before the first one.
 */
#include "game/world/RainActiveDeActive.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<RainActiveDeActive> reg("RainActiveDeActive", [](auto& c) {
    c.field("Rain1", &RainActiveDeActive::Rain1)
        .field("Rain2", &RainActiveDeActive::Rain2)
        .field("Rain3", &RainActiveDeActive::Rain3)
        .field("WaterLake", &RainActiveDeActive::WaterLake);
});
}  // namespace

void RainActiveDeActive::triggerEnter(const std::string& otherTag) {
    if (otherTag == "Player") show(true);
}

void RainActiveDeActive::triggerLeave(const std::string& otherTag) {
    if (otherTag == "Player") show(false);
}

// The lake first: a missing rain object still leaves the lake switched.
void RainActiveDeActive::show(bool on) {
    WaterLake->setActive(on);
    Rain1->setActive(on);
    Rain2->setActive(on);
    Rain3->setActive(on);
}

}  // namespace ch
