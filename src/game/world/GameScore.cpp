/*
 * Registers the component by name, with no fields or handlers bound.
 */
#include "game/world/GameScore.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<GameScore> reg("GameScore", [](auto&) {});
}  // namespace

}  // namespace ch
