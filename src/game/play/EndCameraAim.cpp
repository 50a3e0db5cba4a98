#include "game/play/EndCameraAim.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Window.h"
#include "core/mesh/ModelLibrary.h"
#include "core/render/Camera.h"
#include "core/render/MeshRenderer.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<EndCameraAim> reg("EndCameraAim", [](auto& c) {
    c.field("margin", &EndCameraAim::margin)
        .field("spread", &EndCameraAim::spread)
        .field("clearTop", &EndCameraAim::clearTop);
});

constexpr float kDeg = 3.14159265358979f / 180.0f;

// The world box round every model shown under `o`.
void addModelBounds(const Object& o, vec3& lo, vec3& hi) {
    if (!o.activeInHierarchy()) return;
    if (const MeshRenderer* m = o.get<MeshRenderer>(); m && m->mesh == "model") {
        if (const Model* model = ModelLibrary::instance().get(m->model)) {
            vec3 a, b;
            model->mesh().bounds(a, b);
            const mat4 toWorld = o.worldMatrix() * glm::scale(mat4(1.0f), m->size);
            for (int i = 0; i < 8; ++i) {
                const vec3 p = vec3(toWorld * vec4(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
    }
    for (const auto& child : o.children()) addModelBounds(*child, lo, hi);
}
}  // namespace

void EndCameraAim::created() { laidOut_ = object().localPosition(); }

void EndCameraAim::onEnable() { aim(); }

void EndCameraAim::update() { aim(); }

void EndCameraAim::aim() {
    const VehicleController* truck = VehicleController::current();
    const Camera* camera = object().get<Camera>();
    if (!truck || !camera) return;  // no truck has run: the shot stays as laid out
    vec3 lo(1e30f), hi(-1e30f);
    addModelBounds(truck->object(), lo, hi);
    if (lo.x > hi.x) return;
    const vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;

    // The sphere round the truck fits between the band kept free at the top
    // and the bottom edge, and between the sides (a little narrower off the
    // middle of the screen).
    const glm::ivec2 screen = Engine::current().window().size();
    const float aspect = screen.y > 0 ? float(screen.x) / float(screen.y) : 16.0f / 9.0f;
    const float tanV = std::tan(camera->fov * 0.5f * kDeg);
    const float bottom = -std::atan(tanV);
    const float top = std::atan(tanV * (1.0f - 2.0f * std::clamp(clearTop, 0.0f, 0.5f)));
    const float below = (top + bottom) * 0.5f;  // where the truck's middle sits, under the axis
    const float sides = std::asin(std::sin(std::atan(tanV * aspect)) * std::cos(below));
    const float fit = radius * margin / std::sin(std::min((top - bottom) * 0.5f, sides));

    const Object* parent = object().parent();
    const vec3 laid = parent ? vec3(parent->worldMatrix() * vec4(laidOut_, 1.0f)) : laidOut_;
    vec3 line = laid - centre;
    const float along = glm::length(line);
    line = along > 1e-3f ? line / along : vec3(0, 1, 0);
    const vec3 at = centre + line * std::clamp(along, fit, fit * std::max(1.0f, spread));
    // Look that far above the truck, so it sits in the middle of the free part.
    const vec3 toTruck = -line;
    vec3 right = glm::cross(vec3(0, 1, 0), toTruck);
    right = glm::dot(right, right) > 1e-6f ? glm::normalize(right) : vec3(1, 0, 0);
    const vec3 up = glm::cross(toTruck, right);
    const vec3 axis = toTruck * std::cos(below) - up * std::sin(below);
    object().setPosition(at);
    object().setRotation(lookRotation(axis));
}

}  // namespace ch
