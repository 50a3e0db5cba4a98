#pragma once
// Where an object's models land on screen: the corners of every model's
// bounds under the object, projected by a camera, as one screen rectangle.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Object.h"
#include "core/mesh/ModelLibrary.h"
#include "core/render/Camera.h"
#include "core/render/MeshRenderer.h"
#include "core/ui/UISystem.h"

namespace ch::test {

inline void addModelOutline(const Object& o, const mat4& clip, glm::ivec2 screen, ScreenRect& out) {
    if (!o.activeInHierarchy()) return;
    if (const MeshRenderer* m = o.get<MeshRenderer>(); m && m->mesh == "model") {
        const Model* model = ModelLibrary::instance().get(m->model);
        ASSERT_NE(model, nullptr) << m->model;
        vec3 lo, hi;
        model->mesh().bounds(lo, hi);
        const mat4 toClip = clip * o.worldMatrix() * glm::scale(mat4(1.0f), m->size);
        for (int i = 0; i < 8; ++i) {
            const vec4 c = toClip * vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
            ASSERT_GT(c.w, 0.0f) << o.path() << " is partly behind the lens";
            const vec2 s((c.x / c.w * 0.5f + 0.5f) * float(screen.x), (0.5f - c.y / c.w * 0.5f) * float(screen.y));
            out.min = glm::min(out.min, s);
            out.max = glm::max(out.max, s);
        }
    }
    for (const auto& child : o.children()) addModelOutline(*child, clip, screen, out);
}

// The outline of `o` as `camera` draws it on a screen of that size.
inline ScreenRect modelOutline(const Object& o, const Camera& camera, glm::ivec2 screen) {
    const mat4 clip = camera.projectionMatrix(float(screen.x) / float(screen.y)) * camera.viewMatrix();
    ScreenRect out{vec2(1e9f), vec2(-1e9f)};
    addModelOutline(o, clip, screen, out);
    return out;
}

inline bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace ch::test
