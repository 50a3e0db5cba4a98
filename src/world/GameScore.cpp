#include "world/GameScore.h"

#include "platform/Registry.h"

namespace ch {

namespace {
const Registration<GameScore> reg("GameScore", [](auto&) {});
}  // namespace

}  // namespace ch
