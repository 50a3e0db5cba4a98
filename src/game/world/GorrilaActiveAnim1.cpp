/*
 * Answers a "Player" entry by enabling one object's animator, playing a clip on another and
 * scheduling t1() by name for the settling clip.
 */
#include "game/world/GorrilaActiveAnim1.h"

#include "core/PartOf.h"
#include "core/Registry.h"
#include "core/anim/Animation.h"
#include "core/anim/Animator.h"

namespace ch {

namespace {
const Registration<GorrilaActiveAnim1> reg("GorrilaActiveAnim1", [](auto& c) {
    c.field("GorillaMAnim", &GorrilaActiveAnim1::GorillaMAnim)
        .field("Gorilla", &GorrilaActiveAnim1::Gorilla)
        .handler("t1", &GorrilaActiveAnim1::t1)
        .invokes("t1");
});
}  // namespace

void GorrilaActiveAnim1::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    partOf<Animator>(GorillaMAnim).setEnabled(true);
    partOf<Animation>(Gorilla).play("Jump");
    // A new entry does not cancel the earlier call: entries at 0 s and 2 s give "Idle" at 3.25 s
    // and at 5.25 s.
    invoke("t1", 3.25f);
}

void GorrilaActiveAnim1::t1() { partOf<Animation>(Gorilla).play("Idle"); }

}  // namespace ch
