#pragma once
// Whether a point lies inside a closed outline, seen from above (a junction's edge).
#include <vector>

#include "core/Math.h"

namespace ch::test {

inline bool insideXZ(const std::vector<vec3>& poly, const vec3& p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].z > p.z) != (poly[j].z > p.z) &&
            p.x < (poly[j].x - poly[i].x) * (p.z - poly[i].z) / (poly[j].z - poly[i].z) + poly[i].x)
            in = !in;
    return in;
}

}  // namespace ch::test
