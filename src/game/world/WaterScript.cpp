/*
 * Registers the water component with its three effect fields; what it does with them is inherited.
 */
#include "game/world/WaterScript.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<WaterScript> reg("WaterScript", [](auto& c) {
    c.field("Dust", &WaterScript::Dust).field("Dust2", &WaterScript::Dust2).field("Dust3", &WaterScript::Dust3);
});
}  // namespace

}  // namespace ch
