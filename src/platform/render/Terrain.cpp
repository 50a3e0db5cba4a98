#include "platform/render/Terrain.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/render/Road.h"

namespace ch {

namespace {
const Registration<Terrain> reg("Terrain", [](auto& c) {
    c.field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("seed", &Terrain::seed)
        .field("amplitude", &Terrain::amplitude)
        .field("featureSize", &Terrain::featureSize)
        .field("baseHeight", &Terrain::baseHeight)
        .field("rimHeight", &Terrain::rimHeight)
        .field("heights", &Terrain::heights)
        .field("flatAreas", &Terrain::flatAreas)
        .field("roads", &Terrain::roads)
        .field("roadMargin", &Terrain::roadMargin)
        .field("roadBlend", &Terrain::roadBlend)
        .color("lowColor", &Terrain::lowColor)
        .color("grassColor", &Terrain::grassColor)
        .color("highColor", &Terrain::highColor)
        .color("rockColor", &Terrain::rockColor);
});

// The road surface sits this far above the levelled ground.
constexpr float kUnderRoad = 0.12f;

float smooth01(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A stable small variation per facet, so the ground reads as low-poly.
float jitter(const vec3& p) {
    const float s = std::sin(p.x * 12.9898f + p.z * 78.233f + p.y * 37.719f) * 43758.5453f;
    return s - std::floor(s) - 0.5f;
}
}  // namespace

Terrain::Inputs Terrain::inputs() const {
    Inputs in;
    in.size = size;
    in.resolution = resolution;
    in.seed = seed;
    in.amplitude = amplitude;
    in.featureSize = featureSize;
    in.baseHeight = baseHeight;
    in.rimHeight = rimHeight;
    in.roadMargin = roadMargin;
    in.roadBlend = roadBlend;
    in.heights = heights;
    in.flatAreas = flatAreas;
    for (const auto& r : roads) {
        const Object* o = r.get();
        const Road* road = o ? o->get<Road>() : nullptr;
        in.roadStamps.push_back(road ? road->revision() : 0);
        in.roadStamps.push_back(road ? o->transformVersion() : 0);
    }
    in.low = lowColor;
    in.grass = grassColor;
    in.high = highColor;
    in.rock = rockColor;
    return in;
}

float Terrain::naturalHeight(float x, float z) const {
    const float f = 1.0f / std::max(featureSize, 1.0f);
    const vec2 off(float(seed % 1000) * 17.31f, float(seed / 1000 % 1000) * 11.77f + float(seed % 7) * 3.1f);
    float h = 0, amp = 1, norm = 0;
    vec2 p = vec2(x, z) * f + off;
    for (int o = 0; o < 4; ++o) {
        h += glm::simplex(p) * amp;
        norm += amp;
        amp *= 0.5f;
        p = p * 2.03f + vec2(5.2f, 1.3f);
    }
    h = 0.5f + 0.5f * h / norm;  // 0..1
    float out = baseHeight + amplitude * h;
    // Hills close the view at the edges of the map.
    const float ex = std::abs(x) / std::max(size.x * 0.5f, 1.0f), ez = std::abs(z) / std::max(size.y * 0.5f, 1.0f);
    const float edge = smooth01(0.62f, 1.0f, std::max(ex, ez));
    out += rimHeight * edge * (0.75f + 0.5f * h);
    if (!heights.empty()) {
        const int n = int(std::lround(std::sqrt(double(heights.size()))));
        if (n >= 2 && size_t(n) * size_t(n) == heights.size()) {
            const float gx = std::clamp((x / size.x + 0.5f) * float(n - 1), 0.0f, float(n - 1));
            const float gz = std::clamp((z / size.y + 0.5f) * float(n - 1), 0.0f, float(n - 1));
            const int ix = std::min(int(gx), n - 2), iz = std::min(int(gz), n - 2);
            const float tx = gx - float(ix), tz = gz - float(iz);
            auto H = [&](int i, int j) { return heights[size_t(j) * size_t(n) + size_t(i)]; };
            out += (H(ix, iz) * (1 - tx) + H(ix + 1, iz) * tx) * (1 - tz) +
                   (H(ix, iz + 1) * (1 - tx) + H(ix + 1, iz + 1) * tx) * tz;
        }
    }
    return out;
}

bool Terrain::sameInputs() const {
    const Inputs& b = built_;
    if (!haveBuilt_ || b.size != size || b.resolution != resolution || b.seed != seed || b.amplitude != amplitude ||
        b.featureSize != featureSize || b.baseHeight != baseHeight || b.rimHeight != rimHeight ||
        b.roadMargin != roadMargin || b.roadBlend != roadBlend || b.heights != heights || b.flatAreas != flatAreas ||
        b.low != lowColor || b.grass != grassColor || b.high != highColor || b.rock != rockColor ||
        b.roadStamps.size() != roads.size() * 2)
        return false;
    for (size_t i = 0; i < roads.size(); ++i) {
        const Object* o = roads[i].get();
        const Road* road = o ? o->get<Road>() : nullptr;
        if (b.roadStamps[i * 2] != (road ? road->revision() : 0) ||
            b.roadStamps[i * 2 + 1] != (road ? o->transformVersion() : 0))
            return false;
    }
    return true;
}

void Terrain::ensureBuilt() const {
    if (sameInputs()) return;
    Inputs now = inputs();
    if (!heights.empty()) {
        const size_t n = size_t(std::lround(std::sqrt(double(heights.size()))));
        if (n < 2 || n * n != heights.size())
            std::fprintf(stderr, "%s: Terrain heights has %zu values, not a square grid (n x n); ignored\n",
                         object().path().c_str(), heights.size());
    }
    built_ = std::move(now);
    haveBuilt_ = true;

    // Road centre lines in this object's space.
    struct Corridor {
        std::vector<vec3> line;
        float half;
        bool loop;
    };
    std::vector<Corridor> corridors;
    const mat4 toLocal = glm::inverse(object().worldMatrix());
    for (const auto& r : roads) {
        const Object* o = r.get();
        const Road* road = o ? o->get<Road>() : nullptr;
        if (!road) continue;
        Corridor c{{}, road->width * 0.5f + std::max(road->shoulderWidth, 0.0f), road->loop};
        for (const vec3& p : road->worldCentreLine()) c.line.push_back(vec3(toLocal * vec4(p, 1.0f)));
        corridors.push_back(std::move(c));
    }

    grid_.cellsX = grid_.cellsZ = std::clamp(resolution, 1, 1024);
    grid_.size = glm::max(size, vec2(1.0f));
    grid_.heights.assign(size_t(grid_.cellsX + 1) * size_t(grid_.cellsZ + 1), 0.0f);
    const float cell = std::max(grid_.size.x / float(grid_.cellsX), grid_.size.y / float(grid_.cellsZ));
    // How much each vertex was levelled (0 natural .. 1 flat): worn ground gets the low colour.
    HeightGrid levelled = grid_;
    for (int iz = 0; iz <= grid_.cellsZ; ++iz)
        for (int ix = 0; ix <= grid_.cellsX; ++ix) {
            const float x = -grid_.size.x * 0.5f + grid_.size.x * float(ix) / float(grid_.cellsX);
            const float z = -grid_.size.y * 0.5f + grid_.size.y * float(iz) / float(grid_.cellsZ);
            float h = naturalHeight(x, z);
            float natural = 1.0f;
            for (const vec3& a : flatAreas) {
                const float d = glm::length(vec2(x - a.x, z - a.y));
                const float keep = smooth01(a.z, a.z + roadBlend, d);
                h = glm::mix(baseHeight, h, keep);
                natural = std::min(natural, smooth01(a.z * 0.7f, a.z + roadBlend * 0.5f, d));
            }
            for (const Corridor& c : corridors) {
                float roadY = 0;
                const float d = mesh::distanceToPolylineXZ(c.line, vec3(x, 0, z), &roadY, c.loop);
                // A cell of margin so no facet spanning the edge pokes through the road.
                const float flat = c.half + std::max(roadMargin, 0.0f) + cell;
                h = glm::mix(roadY - kUnderRoad, h, smooth01(flat, flat + roadBlend, d));
                natural = std::min(natural, smooth01(c.half, flat + roadBlend * 0.3f, d));
            }
            const size_t idx = size_t(iz) * size_t(grid_.cellsX + 1) + size_t(ix);
            grid_.heights[idx] = h;
            levelled.heights[idx] = 1.0f - natural;
        }

    const float span = std::max(amplitude, 1.0f);
    mesh_ = mesh::heightfield(grid_, [&](const vec3& c, const vec3& n) {
        const float t = (c.y - baseHeight) / span;
        // Meadows in two tones, drier up the hills, worn where levelled, rock where steep.
        const float patch = 0.5f + 0.5f * glm::simplex(vec2(c.x, c.z) * 0.013f + vec2(float(seed) * 3.7f));
        vec4 col = glm::mix(grassColor, highColor, 0.45f * smooth01(0.35f, 0.85f, patch));
        col = glm::mix(col, highColor, smooth01(0.6f, 1.6f, t));
        col = glm::mix(col, lowColor, 0.75f * levelled.heightAt(c.x, c.z));
        col = glm::mix(col, rockColor, 1.0f - smooth01(0.62f, 0.8f, n.y));
        col = vec4(glm::clamp(vec3(col) * (1.0f + jitter(c) * 0.12f), 0.0f, 1.0f), 1.0f);
        return col;
    });
    ++revision_;
}

float Terrain::heightAt(float x, float z) const {
    ensureBuilt();
    const mat4& w = object().worldMatrix();
    const vec3 local = vec3(glm::inverse(w) * vec4(x, 0.0f, z, 1.0f));
    const float h = grid_.heightAt(local.x, local.z);
    return (w * vec4(local.x, h, local.z, 1.0f)).y;
}

const HeightGrid& Terrain::grid() const {
    ensureBuilt();
    return grid_;
}

const MeshData& Terrain::mesh() const {
    ensureBuilt();
    return mesh_;
}

MeshData Terrain::worldMesh() const { return mesh().transformed(object().worldMatrix()); }

uint64_t Terrain::revision() const {
    ensureBuilt();
    return revision_;
}

}  // namespace ch
