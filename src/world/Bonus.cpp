#include "world/Bonus.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<Bonus> reg("Bonus", [](auto&) {});
}  // namespace

}  // namespace ch
