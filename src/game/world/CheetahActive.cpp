/*
 * Answers a "Player" entry by enabling one object's animator, playing a clip on another and
 * scheduling t1() by name for the follow-up clip.
 */
#include "game/world/CheetahActive.h"

#include "core/PartOf.h"
#include "core/Registry.h"
#include "core/anim/Animation.h"
#include "core/anim/Animator.h"

namespace ch {

namespace {
const Registration<CheetahActive> reg("CheetahActive", [](auto& c) {
    c.field("CheetaMAnim", &CheetahActive::CheetaMAnim)
        .field("Cheeta", &CheetahActive::Cheeta)
        .handler("t1", &CheetahActive::t1)
        .invokes("t1");
});
}  // namespace

void CheetahActive::triggerEnter(const std::string& otherTag) {
    if (otherTag != "Player") return;
    partOf<Animator>(CheetaMAnim).setEnabled(true);
    partOf<Animation>(Cheeta).play("Jump");
    // Calls add up: entries at 0 s and 1 s give "Fight Idle" at 2 s and again at 3 s.
    invoke("t1", 2.0f);
}

void CheetahActive::t1() { partOf<Animation>(Cheeta).play("Fight Idle"); }

}  // namespace ch
