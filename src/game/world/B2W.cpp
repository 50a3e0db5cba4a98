#include "game/world/B2W.h"

#include "core/Object.h"
#include "core/Registry.h"

namespace ch {

namespace {
const Registration<B2W> reg("B2W", [](auto& c) { c.handler("t1", &B2W::t1).invokes("t1"); });
}  // namespace

// A removal asked for every frame would pile up while paused and the first
// one due would still be the one from the first frame, so one is asked for.
void B2W::update() {
    if (pending_) return;
    pending_ = true;
    invoke("t1", 1.0f);
}

void B2W::t1() { object().destroy(); }

}  // namespace ch
