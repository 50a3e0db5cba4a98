/*
 * Registers a route's three fields, converts its points to world space, and searches the running
 * scene for the closest usable route, measuring each candidate through those converted points.
 */
#include "core/vehicle/Route.h"

#include <limits>

#include "core/Engine.h"
#include "core/Registry.h"
#include "core/mesh/MeshData.h"

namespace ch {

namespace {
const Registration<Route> reg("Route", [](auto& c) {
    c.field("points", &Route::points).field("loop", &Route::loop).field("cruiseSpeed", &Route::cruiseSpeed);
});
}  // namespace

std::vector<vec3> Route::worldPoints() const {
    std::vector<vec3> out;
    out.reserve(points.size());
    const mat4& m = object().worldMatrix();
    // The 1 in w lets the matrix's translation apply, not just its rotation and scale.
    for (const vec3& p : points) out.push_back(vec3(m * vec4(p, 1.0f)));
    return out;
}

Route* Route::nearest(const vec3& p) {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    Route* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (Component* c : e->scene().componentsInOrder()) {
        auto* r = dynamic_cast<Route*>(c);
        // Fewer than two points make no segment to measure against.
        if (!r || !r->isActiveAndEnabled() || r->points.size() < 2) continue;
        const float d = mesh::distanceToPolylineXZ(r->worldPoints(), p, nullptr, r->loop);
        // Strictly less, so on a tie the route met first stays.
        if (d < bestDist) {
            bestDist = d;
            best = r;
        }
    }
    return best;
}

}  // namespace ch
