/*
 * Stateless arithmetic that turns float positions into grid cells and converts rotations between
 * angles, directions and quaternions.
 */
#include "core/Math.h"

#include <algorithm>
#include <cmath>

namespace ch {

int gridCell(float g, int cells) {
    // Written as a negated test so that NaN lands here too.
    if (!(g > 0.0f)) return 0;
    // Checked before the cast, which is undefined for values an int cannot hold. With 4 cells, 2.7
    // gives 2 and anything from 3 up gives 3.
    if (!(g < float(cells - 1))) return std::max(cells - 1, 0);
    return int(g);
}

int cellKey(float v, float size) {
    const float f = std::floor(v / size);
    // Only NaN differs from itself.
    return f == f ? int(std::clamp(f, -1e9f, 1e9f)) : 0;
}

float gridFraction(float g, int cell) {
    const float t = g - float(cell);
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

quat quatFromEulerDegrees(const vec3& e) {
    const vec3 r = glm::radians(e);
    return glm::angleAxis(r.y, vec3(0, 1, 0)) * glm::angleAxis(r.x, vec3(1, 0, 0)) *
           glm::angleAxis(r.z, vec3(0, 0, 1));
}

vec3 eulerDegreesFromQuat(const quat& q) {
    // Inverse of Y * X * Z.
    const mat4 m = glm::mat4_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so yaw
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    vec3 d = glm::degrees(vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

quat lookRotation(const vec3& dir, const vec3& up) {
    if (glm::dot(dir, dir) < 1e-12f) return quat(1, 0, 0, 0);
    const vec3 f = glm::normalize(dir);
    vec3 r = glm::cross(up, f);
    // An up parallel to dir leaves no sideways axis, so world Z stands in for it.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

quat slerpClamped(const quat& a, const quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace ch
