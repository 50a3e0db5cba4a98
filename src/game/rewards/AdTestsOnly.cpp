/*
 * Checks the adTests setting a single time, in created(), and deactivates the whole object, not
 * just this component, when it is off.
 */
#include "game/rewards/AdTestsOnly.h"

#include "core/Engine.h"
#include "core/Object.h"
#include "core/Registry.h"

namespace ch {

namespace {
const Registration<AdTestsOnly> reg("AdTestsOnly", [](auto&) {});
}  // namespace

void AdTestsOnly::created() {
    if (!Engine::current().config().adTests) object().setActive(false);
}

}  // namespace ch
