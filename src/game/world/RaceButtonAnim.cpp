/*
 * Switches three objects together from two named handlers. Each handler sets a fixed state rather
 * than toggling, so a repeated Trigger leaves the lights off and a single NOTrigger is enough to
 * bring them back.
 */
#include "game/world/RaceButtonAnim.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<RaceButtonAnim> reg("RaceButtonAnim", [](auto& c) {
    c.field("Light1", &RaceButtonAnim::Light1)
        .field("Light2", &RaceButtonAnim::Light2)
        .field("Light3", &RaceButtonAnim::Light3)
        .handler("Trigger", &RaceButtonAnim::Trigger)
        .handler("NOTrigger", &RaceButtonAnim::NOTrigger);
});
}  // namespace

void RaceButtonAnim::Trigger() {
    Light1->setActive(false);
    Light2->setActive(false);
    Light3->setActive(false);
}

void RaceButtonAnim::NOTrigger() {
    Light1->setActive(true);
    Light2->setActive(true);
    Light3->setActive(true);
}

}  // namespace ch
