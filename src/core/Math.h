#pragma once
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace ch {
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Euler angles in degrees, applied Y (yaw), then X (pitch), then Z (roll).
quat quatFromEulerDegrees(const vec3& euler);
vec3 eulerDegreesFromQuat(const quat& q);
// Rotation whose forward (+Z) looks along dir with the given up.
quat lookRotation(const vec3& dir, const vec3& up = vec3(0, 1, 0));
// Spherical interpolation with t clamped to [0, 1].
quat slerpClamped(const quat& a, const quat& b, float t);
// Grids indexed by a position: the cell (0 to cells - 1) that `g`, a
// position counted in cells, falls in, the edge ones taking all beyond;
// and how far into that cell it lies (0 to 1). Any float is safe: NaN is in
// cell 0 at 0, an infinite or huge one in an edge cell.
int gridCell(float g, int cells);
float gridFraction(float g, int cell);
// The cell of an unbounded grid of `size` cells (a map key) that `v` is in:
// far-off ones share the cells a billion out, NaN is in cell 0.
int cellKey(float v, float size);
}  // namespace ch
