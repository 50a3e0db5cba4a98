/*
 * Registers the component by name, with no fields or handlers bound.
 */
#include "game/world/Bonus.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<Bonus> reg("Bonus", [](auto&) {});
}  // namespace

}  // namespace ch
