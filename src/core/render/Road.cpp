/*
 * Builds a road's mesh on demand from its fields and closes its open ends with caps. The geometry
 * getters go through ensureBuilt, which compares the fields with the copy last built from and, on
 * a difference, remakes the line, the ribbon and its colours, adds the caps and raises the
 * revision. The ribbon's vertices come first in the mesh and the caps are appended behind them, so
 * ribbonEnd can find the end corners by index both during the build and later for endArm. The
 * results are mutable members, so a const getter may rebuild them.
 */
#include "core/render/Road.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"

namespace ch {

namespace {
// ensureBuilt compares the cap strings with these spellings, so a new cap has to be added in both
// places; a name it does not know leaves the end square.
const Registration<Road> reg("Road", [](auto& c) {
    c.field("points", &Road::points)
        .field("width", &Road::width)
        .color("color", &Road::color)
        .field("markings", &Road::markings)
        .color("markingColor", &Road::markingColor)
        .field("shoulderWidth", &Road::shoulderWidth)
        .color("shoulderColor", &Road::shoulderColor)
        .field("smooth", &Road::smooth)
        .field("loop", &Road::loop)
        .field("startCap", &Road::startCap)
        .oneOf({"none", "round", "barrier"})
        .field("endCap", &Road::endCap)
        .oneOf({"none", "round", "barrier"})
        .field("surface", &Road::surface)
        .oneOf({"asphalt", "gravel", "dirt"});
});
constexpr float kSmoothStep = 2.5f;  // metres between rounded points
// Each step turns 180 / 12 = 15 degrees, so step 6 points straight out beyond the end.
constexpr int kCapSteps = 12;

// First or last end of a built ribbon, read from its own end vertices so a
// junction's patch meets them exactly.
JunctionArm ribbonEnd(const MeshData& m, const std::vector<vec3>& line, float width, float shoulderWidth, bool last) {
    JunctionArm a;
    if (line.size() < 2 || m.empty()) return a;
    const size_t n = line.size();
    // Runs from the end into the road at either end; the caps take the opposite direction as lying
    // beyond the road.
    const vec3 along = last ? line[n - 2] - line[n - 1] : line[1] - line[0];
    a = junctionArm(last ? line[n - 1] : line[0], along, width, shoulderWidth, Road::kShoulderDrop);
    // One row of vertices per line point: 6 with shoulders, 2 without. With 10 points and
    // shoulders the last row starts at 9 * 6 = 54.
    const size_t stride = shoulderWidth > 0 ? 6 : 2;
    const size_t base = last ? (n - 1) * stride : 0;
    // Looking into the road from its last end turns the view round, so the row's sides swap: left
    // is vertex 1 there and 0 at the first end, and the shoulder feet 2 and 5 swap likewise.
    a.left = m.positions[base + (last ? 1 : 0)];
    a.right = m.positions[base + (last ? 0 : 1)];
    a.outerLeft = stride == 6 ? m.positions[base + (last ? 5 : 2)] : a.left;
    a.outerRight = stride == 6 ? m.positions[base + (last ? 2 : 5)] : a.right;
    return a;
}

// Beyond the end: half a disc of asphalt, its shoulder round it.
void roundCap(MeshData& m, const JunctionArm& a, const vec4& color, const vec4& shoulderColor) {
    const vec3 up(0, 1, 0), beyond = -a.direction;
    const float hw = a.width * 0.5f, outer = hw + a.shoulderWidth;
    // The shoulder's drop is kept out of outerSide and added to the feet as a constant. Scaled by
    // the cosine, it would vanish at the middle step and point upwards on the right.
    const vec3 side = a.left - a.end, outerSide = vec3(a.outerLeft.x - a.end.x, 0, a.outerLeft.z - a.end.z);
    auto add = [&](const vec3& p, const vec3& n, float u, const vec4& c) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(vec2(u, 0));
        m.colors.push_back(c);
        return uint32_t(m.positions.size() - 1);
    };
    auto face = [&](uint32_t i, uint32_t j, uint32_t k) {
        const vec3 f = glm::cross(m.positions[j] - m.positions[i], m.positions[k] - m.positions[i]);
        // Callers need not mind the corner order: a triangle whose normal would point down has two
        // corners swapped. This works only for faces that are not vertical.
        if (f.y < 0) std::swap(j, k);
        m.indices.insert(m.indices.end(), {i, j, k});
    };
    std::vector<vec3> rim, feet;
    for (int s = 0; s <= kCapSteps; ++s) {
        const float th = 3.14159265f * float(s) / float(kCapSteps);
        // Sweeps from the left edge (angle 0) to the right (180 degrees). On a road 8 m wide with
        // 1.4 m shoulders, the middle step puts the rim 4 m beyond the end and the foot 5.4 m.
        rim.push_back(a.end + side * std::cos(th) + beyond * (hw * std::sin(th)));
        feet.push_back(a.end + outerSide * std::cos(th) + beyond * (outer * std::sin(th)) +
                       vec3(0, a.outerLeft.y - a.end.y, 0));
    }
    // The computed ends may be off by rounding; taking the ribbon's own corners leaves no crack at
    // the seam.
    rim.front() = a.left;
    rim.back() = a.right;
    feet.front() = a.outerLeft;
    feet.back() = a.outerRight;
    const uint32_t mid = add(a.end, up, -1.0f, color);
    for (int s = 0; s < kCapSteps; ++s)
        face(mid, add(rim[size_t(s)], up, -1.0f, color), add(rim[size_t(s) + 1], up, -1.0f, color));
    if (a.shoulderWidth <= 0) return;
    for (int s = 0; s < kCapSteps; ++s) {
        const vec3 out = glm::normalize(rim[size_t(s)] + rim[size_t(s) + 1] - 2.0f * a.end);
        // Square to the slope, which falls kShoulderDrop over shoulderWidth. Every step adds its
        // own four vertices with this one normal, so the shoulder is shaded in flat facets.
        const vec3 n = glm::normalize(up * a.shoulderWidth + out * Road::kShoulderDrop);
        const uint32_t r0 = add(rim[size_t(s)], n, -1.0f, shoulderColor);
        const uint32_t r1 = add(rim[size_t(s) + 1], n, -1.0f, shoulderColor);
        const uint32_t f0 = add(feet[size_t(s)], n, -1.0f, shoulderColor);
        const uint32_t f1 = add(feet[size_t(s) + 1], n, -1.0f, shoulderColor);
        face(r0, r1, f0);
        face(r1, f1, f0);
    }
}

// A striped barrier standing across the road just short of its end: it
// shows from afar that the road goes no further, and stops a truck.
void barrierCap(MeshData& m, const JunctionArm& a) {
    const vec3 across = glm::normalize(a.left - a.right), up(0, 1, 0);
    const vec3 at = a.end + a.direction * 0.6f;
    // Local axes: x across towards the left edge, y up, z out beyond the end. The stripes at z =
    // 0.09 therefore hang on the outward side of the posts.
    const mat4 frame(vec4(across, 0), vec4(up, 0), vec4(-a.direction, 0), vec4(at, 1));
    // A road 8 m wide gets a span of 7.6 m; a very narrow one still gets 1 m.
    const float span = std::max(a.width - 0.4f, 1.0f);
    const vec4 red(0.78f, 0.1f, 0.08f, 1.0f), white(0.95f, 0.95f, 0.92f, 1.0f), post(0.35f, 0.35f, 0.36f, 1.0f);
    auto piece = [&](const vec3& size, const vec3& centre, const vec4& c) {
        // Taken before the append, so only the new box is recoloured and not the road before it.
        const size_t from = m.positions.size();
        m.append(mesh::box(size), frame * glm::translate(mat4(1.0f), centre));
        for (size_t i = from; i < m.positions.size(); ++i) {
            m.colors[i] = c;
            m.uvs[i] = vec2(-1.0f, 0.0f);  // no paint on it
        }
    };
    for (float x : {-0.5f * span + 0.1f, 0.5f * span - 0.1f}) piece({0.14f, 1.25f, 0.14f}, {x, 0.625f, 0}, post);
    // Stripes come out about a metre wide: a span of 7.6 m gives 8 of 0.95 m, red first.
    const int stripes = std::max(2, int(std::lround(span / 1.0f)));
    const float w = span / float(stripes);
    for (int i = 0; i < stripes; ++i)
        piece({w, 0.32f, 0.1f}, {-0.5f * span + w * (float(i) + 0.5f), 0.95f, 0.09f}, i % 2 ? white : red);
}
}  // namespace

void Road::ensureBuilt() const {
    // Asked many times a frame (by the ground, the junctions, physics): the
    // fields are compared once in it.
    const long frame = Time::checkingFrame();
    // A field changed after this frame's first check shows up only in a later frame. A negative
    // frame number turns the shortcut off, and the fields are compared on every call.
    if (haveBuilt_ && frame >= 0 && checkedFrame_ == frame) return;
    checkedFrame_ = frame;
    const Inputs& b = built_;
    // The points as bytes: the quickest look for the usual answer, the same.
    const bool samePoints = b.points.size() == points.size() &&
                            (points.empty() || std::memcmp(b.points.data(), points.data(), points.size() * sizeof(vec3)) == 0);
    // markings, markingColor and surface are not compared, since nothing built here depends on
    // them; changing them leaves the revision alone.
    if (haveBuilt_ && samePoints && b.width == width && b.shoulderWidth == shoulderWidth && b.color == color &&
        b.shoulderColor == shoulderColor && b.smooth == smooth && b.loop == loop && b.startCap == startCap &&
        b.endCap == endCap)
        return;
    built_ = Inputs{points, width, shoulderWidth, color, shoulderColor, smooth, loop, startCap, endCap};
    haveBuilt_ = true;
    line_ = smooth ? mesh::smoothPolyline(points, kSmoothStep, loop) : points;
    mesh_ = mesh::roadRibbon(line_, width, shoulderWidth, kShoulderDrop, loop);
    // Must run before the caps are added: their vertices also have a negative u, and would all
    // turn shoulder-coloured.
    for (size_t i = 0; i < mesh_.vertexCount(); ++i) mesh_.colors[i] = mesh_.uvs[i].x < 0 ? shoulderColor : color;
    if (!loop && !mesh_.empty()) {
        const JunctionArm first = ribbonEnd(mesh_, line_, width, shoulderWidth, false);
        const JunctionArm last = ribbonEnd(mesh_, line_, width, shoulderWidth, true);
        for (const auto& [cap, end] : {std::pair{&startCap, &first}, std::pair{&endCap, &last}}) {
            if (*cap == "round") roundCap(mesh_, *end, color, shoulderColor);
            if (*cap == "barrier") barrierCap(mesh_, *end);
        }
    }
    // The first build makes this 1, so RoadJunction can use 0 for a missing road.
    ++revision_;
}

Surface Road::carriageway() const { return surfaceNamed(surface).value_or(Surface::Asphalt); }

// The reference is to the cached line, whose contents a later rebuild replaces.
const std::vector<vec3>& Road::centreLine() const {
    ensureBuilt();
    return line_;
}

std::vector<vec3> Road::worldCentreLine() const {
    ensureBuilt();
    const mat4& m = object().worldMatrix();
    std::vector<vec3> out;
    out.reserve(line_.size());
    for (const vec3& p : line_) out.push_back(vec3(m * vec4(p, 1.0f)));
    return out;
}

const MeshData& Road::mesh() const {
    ensureBuilt();
    return mesh_;
}

MeshData Road::worldMesh() const { return mesh().transformed(object().worldMatrix()); }

JunctionArm Road::endArm(bool last) const {
    ensureBuilt();
    return ribbonEnd(mesh_, line_, width, shoulderWidth, last);
}

uint64_t Road::revision() const {
    ensureBuilt();
    return revision_;
}

}  // namespace ch
