/*
 * Builds the view and projection matrices for a camera and picks which camera draws the frame. The
 * pick walks the object trees depth first from the roots, carrying the best camera found so far.
 */
#include "core/render/Camera.h"

#include <algorithm>

#include "core/Object.h"
#include "core/Registry.h"

namespace ch {

namespace {
const Registration<Camera> reg("Camera", [](auto& c) {
    c.field("fov", &Camera::fov).field("near", &Camera::near).field("far", &Camera::far).field("depth", &Camera::depth);
});
}  // namespace

// Built from position and rotation alone, so the object's scale cannot distort the picture.
mat4 Camera::viewMatrix() const {
    const Object& o = object();
    const mat4 world = glm::translate(mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    // Camera space looks down -z for the projection; our objects look down +z.
    return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(world);
}

mat4 Camera::projectionMatrix(float aspect) const {
    // Keeps the planes apart and in front of the eye: near 0 becomes 0.01, and far is at least 0.1
    // beyond near.
    const float n = std::max(near, 0.01f);
    const float f = std::max(far, n + 0.1f);
    return glm::perspective(glm::radians(std::clamp(fov, 1.0f, 179.0f)), std::max(aspect, 0.01f), n, f);
}

}  // namespace ch

namespace ch {

namespace {
void findDrawing(const Object& o, const Camera*& best) {
    // An inactive object ends the search of its whole branch.
    if (!o.activeInHierarchy()) return;
    // The strict comparison keeps the earlier camera when depths are equal.
    for (const auto& c : o.components())
        if (const auto* cam = dynamic_cast<const Camera*>(c.get()); cam && cam->enabled())
            if (!best || cam->depth > best->depth) best = cam;
    for (const auto& child : o.children()) findDrawing(*child, best);
}
}  // namespace

const Camera* Camera::drawing(const std::vector<Object*>& roots) {
    const Camera* best = nullptr;
    for (const Object* r : roots) findDrawing(*r, best);
    return best;
}

}  // namespace ch
