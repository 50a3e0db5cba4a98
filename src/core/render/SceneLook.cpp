/*
 * Registers the scene's sky and fog settings under the name SceneLook, colours through color() and
 * distances through field().
 */
#include "core/render/SceneLook.h"

#include "core/Registry.h"

namespace ch {

namespace {
const Registration<SceneLook> reg("SceneLook", [](auto& c) {
    c.color("skyTop", &SceneLook::skyTop)
        .color("skyHorizon", &SceneLook::skyHorizon)
        .color("fogColor", &SceneLook::fogColor)
        .field("fogStart", &SceneLook::fogStart)
        .field("fogEnd", &SceneLook::fogEnd);
});
}  // namespace

}  // namespace ch
