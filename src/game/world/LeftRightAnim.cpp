/*
 * Maps two named handlers to two clips on Race1, with the Animation looked up afresh on each call.
 */
#include "game/world/LeftRightAnim.h"

#include "core/Registry.h"
#include "core/anim/Animation.h"

namespace ch {

namespace {
const Registration<LeftRightAnim> reg("LeftRightAnim", [](auto& c) {
    c.field("Race1", &LeftRightAnim::Race1)
        .handler("Trigger", &LeftRightAnim::Trigger)
        .handler("NOTrigger", &LeftRightAnim::NOTrigger);
});

// Throws when the object carries no Animation, so both handlers can use the returned reference
// without a check.
Animation& animationOf(const Ref<Object>& o) {
    Animation* a = o->get<Animation>();
    if (!a) throw MissingReference();
    return *a;
}
}  // namespace

void LeftRightAnim::Trigger() { animationOf(Race1).play("LR2"); }

void LeftRightAnim::NOTrigger() { animationOf(Race1).play("LR1"); }

}  // namespace ch
