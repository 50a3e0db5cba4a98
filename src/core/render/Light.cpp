/*
 * Registers the light's fields for content and derives its direction from its object's forward
 * axis, normalized to unit length.
 */
#include "core/render/Light.h"

#include "core/Object.h"
#include "core/Registry.h"

namespace ch {

namespace {
const Registration<Light> reg("Light", [](auto& c) {
    c.color("color", &Light::color).field("intensity", &Light::intensity).color("ambient", &Light::ambient);
});
}  // namespace

vec3 Light::direction() const { return glm::normalize(object().forward()); }

}  // namespace ch
