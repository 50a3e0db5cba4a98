#include "rewards/AdTestsOnly.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<AdTestsOnly> reg("AdTestsOnly", [](auto&) {});
}  // namespace

void AdTestsOnly::created() {
    if (!Engine::current().config().adTests) object().setActive(false);
}

}  // namespace ch
