/*
 * Joins the ends of the listed roads into one patch, rebuilt on demand. The getters call
 * ensureBuilt, which gathers version stamps of the junction and its roads and stops if they and
 * the colours match the last build. Otherwise it takes the nearer end of each usable road, brings
 * it into the junction's own space as an arm, and makes the patch from the arms. Asking a road for
 * its revision brings that road up to date first, so the patch follows its current geometry.
 */
#include "core/render/RoadJunction.h"

#include "core/Time.h"

#include <cstdio>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/render/Road.h"

namespace ch {

namespace {
const Registration<RoadJunction> reg("RoadJunction", [](auto& c) {
    c.field("roads", &RoadJunction::roads)
        .color("color", &RoadJunction::color)
        .color("shoulderColor", &RoadJunction::shoulderColor);
});
}  // namespace

// One stamp for the junction, then two per list entry. An entry without a road still adds two
// zeros, so the others keep their places: two entries give 5 stamps.
std::vector<uint64_t> RoadJunction::stamps() const {
    std::vector<uint64_t> s{object().transformVersion()};
    for (const auto& r : roads) {
        const Object* o = r.get();
        const Road* road = o ? o->get<Road>() : nullptr;
        s.push_back(road ? road->revision() : 0);
        s.push_back(road ? o->transformVersion() : 0);
    }
    return s;
}

void RoadJunction::ensureBuilt() const {
    const long frame = Time::checkingFrame();
    // Within one checked frame even the stamps are not gathered again, so a road moved after the
    // first call is noticed in a later frame.
    if (haveBuilt_ && frame >= 0 && checkedFrame_ == frame) return;
    checkedFrame_ = frame;
    std::vector<uint64_t> now = stamps();
    if (haveBuilt_ && now == builtStamps_ && builtColor_ == color && builtShoulder_ == shoulderColor) return;
    builtStamps_ = std::move(now);
    builtColor_ = color;
    builtShoulder_ = shoulderColor;
    haveBuilt_ = true;
    arms_.clear();
    const mat4 toLocal = glm::inverse(object().worldMatrix());
    const vec3 node = object().position();
    for (const auto& r : roads) {
        const Object* o = r.get();
        const Road* road = o ? o->get<Road>() : nullptr;
        if (!road) {
            // Printed once per rebuild, not every frame, because the stamps stay equal until
            // something changes.
            std::fprintf(stderr, "%s: RoadJunction roads lists an object without a Road; left out\n",
                         object().path().c_str());
            continue;
        }
        // A loop has no end to meet, and a line of fewer than two points has no direction.
        if (road->loop || road->centreLine().size() < 2) continue;
        // The road's end nearer the junction meets it.
        const mat4 m = toLocal * o->worldMatrix();
        const vec3 first = vec3(o->worldMatrix() * vec4(road->centreLine().front(), 1.0f));
        const vec3 last = vec3(o->worldMatrix() * vec4(road->centreLine().back(), 1.0f));
        // On a tie the first end is taken.
        JunctionArm a = road->endArm(glm::length(last - node) < glm::length(first - node));
        auto at = [&](const vec3& p) { return vec3(m * vec4(p, 1.0f)); };
        a.end = at(a.end);
        a.left = at(a.left);
        a.right = at(a.right);
        a.outerLeft = at(a.outerLeft);
        a.outerRight = at(a.outerRight);
        // The mat3 drops the translation, which must not shift a direction. The height is then
        // removed and the length restored, so arms leave the junction level.
        const vec3 d = glm::mat3(m) * a.direction;
        a.direction = glm::normalize(vec3(d.x, 0.0f, d.z));
        arms_.push_back(a);
    }
    patch_ = junctionPatch(arms_, color, shoulderColor);
    ++revision_;
}

// Skipped roads leave no arm, so an index here need not match the one in roads.
const std::vector<JunctionArm>& RoadJunction::arms() const {
    ensureBuilt();
    return arms_;
}

const MeshData& RoadJunction::mesh() const {
    ensureBuilt();
    return patch_.mesh;
}

MeshData RoadJunction::worldMesh() const { return mesh().transformed(object().worldMatrix()); }

const std::vector<vec3>& RoadJunction::outline() const {
    ensureBuilt();
    return patch_.outline;
}

std::vector<vec3> RoadJunction::worldOutline() const {
    const mat4& m = object().worldMatrix();
    std::vector<vec3> out;
    for (const vec3& p : outline()) out.push_back(vec3(m * vec4(p, 1.0f)));
    return out;
}

uint64_t RoadJunction::revision() const {
    ensureBuilt();
    return revision_;
}

}  // namespace ch
