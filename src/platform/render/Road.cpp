#include "platform/render/Road.h"

#include "platform/Object.h"
#include "platform/Registry.h"

namespace ch {

namespace {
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
        .field("surface", &Road::surface)
        .oneOf({"asphalt", "gravel", "dirt"});
});
constexpr float kShoulderDrop = 0.45f;
constexpr float kSmoothStep = 2.5f;  // metres between rounded points
}  // namespace

void Road::ensureBuilt() const {
    const Inputs& b = built_;
    if (haveBuilt_ && b.points == points && b.width == width && b.shoulderWidth == shoulderWidth && b.color == color &&
        b.shoulderColor == shoulderColor && b.smooth == smooth && b.loop == loop)
        return;
    built_ = Inputs{points, width, shoulderWidth, color, shoulderColor, smooth, loop};
    haveBuilt_ = true;
    line_ = smooth ? mesh::smoothPolyline(points, kSmoothStep, loop) : points;
    mesh_ = mesh::roadRibbon(line_, width, shoulderWidth, kShoulderDrop, loop);
    for (size_t i = 0; i < mesh_.vertexCount(); ++i) mesh_.colors[i] = mesh_.uvs[i].x < 0 ? shoulderColor : color;
    ++revision_;
}

Surface Road::carriageway() const { return surfaceNamed(surface).value_or(Surface::Asphalt); }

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

uint64_t Road::revision() const {
    ensureBuilt();
    return revision_;
}

}  // namespace ch
