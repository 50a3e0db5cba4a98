/*
 * Builds triangle meshes and measures heights and distances on ground and lines. The generators
 * push their vertices through one helper that fills the four attribute arrays together, then add
 * triangles through another that picks the winding from an outward direction, so the corner order
 * they pass need not be right. A vertex must therefore be in the mesh before a triangle refers to
 * it. The height grid and both terrain builders split a cell along the same diagonal, which keeps
 * a computed ground height on the full-detail facets.
 */
#include "core/mesh/MeshData.h"

#include <map>

#include <algorithm>
#include <cmath>

namespace ch {

namespace {
constexpr float kPi = 3.14159265358979f;

// Pushes to all four arrays at once, so one index fits them all. The colour starts white, which
// leaves the object's colour unchanged when multiplied; callers that want another overwrite
// colors.back() straight after.
uint32_t addVertex(MeshData& m, const vec3& p, const vec3& n, const vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(vec4(1.0f));
    return uint32_t(m.positions.size() - 1);
}

// Adds a triangle, turned so that it faces the side `outward` points to.
void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const vec3& outward) {
    const vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Swapping two corners reverses the winding. A triangle with no area gives a dot product of 0
    // and is added in the order given.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat polygon (3 or 4 corners in order around it) with its own vertices.
void addFace(MeshData& m, std::initializer_list<vec3> corners, std::initializer_list<vec2> uvs, const vec3& outward) {
    std::vector<vec3> p(corners);
    std::vector<vec2> t(uvs);
    // The plane comes from the first three corners, so they must not lie on one line, or normalize
    // below would divide by zero. There must be at least as many uvs as corners.
    vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (glm::dot(n, outward) < 0) n = -n;
    n = glm::normalize(n);
    const uint32_t base = uint32_t(m.positions.size());
    for (size_t i = 0; i < p.size(); ++i) addVertex(m, p[i], n, t[i]);
    // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), which covers the
    // face only if it is convex.
    for (size_t i = 1; i + 1 < p.size(); ++i) addTriangle(m, base, base + uint32_t(i), base + uint32_t(i + 1), n);
}

// The level direction at right angles to t, as long as the level part of t: +z gives +x, and +x
// gives -z.
vec3 perpRight(const vec3& t) { return vec3(t.z, 0.0f, -t.x); }

// Drops the height and normalizes. A vertical or zero vector has no level direction, so it falls
// back to +z instead of dividing by zero.
vec3 flatDir(const vec3& d) {
    vec3 f(d.x, 0.0f, d.z);
    const float l = glm::length(f);
    return l > 1e-6f ? f / l : vec3(0, 0, 1);
}
}  // namespace

void MeshData::append(const MeshData& other, const mat4& m) {
    const uint32_t base = uint32_t(positions.size());
    // Under uneven scale a normal moved like a position would tilt off its surface. Scaled by 2 in
    // x, the direction (1, 1, 0) becomes (0.5, 1, 0), still square to the stretched tangent (2,
    // -1, 0). The upper 3x3 of `m` must be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(vec3(m * vec4(other.positions[i], 1.0f)));
        // Attributes `other` lacks are filled in (normal up, uv zero, white), so each appended
        // position gets a full set and later indices stay aligned.
        const vec3 n = i < other.normals.size() ? nm * other.normals[i] : vec3(0, 1, 0);
        const float l = glm::length(n);
        normals.push_back(l > 0 ? n / l : vec3(0, 1, 0));
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : vec2(0.0f));
        colors.push_back(i < other.colors.size() ? other.colors[i] : vec4(1.0f));
    }
    // A mirroring transform turns faces inside out; keep them facing out.
    const bool flip = glm::determinant(glm::mat3(m)) < 0;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        if (flip)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
}

MeshData MeshData::transformed(const mat4& m) const {
    MeshData out;
    out.append(*this, m);
    return out;
}

// Sizes the colours to the positions present now, so call it once the vertices are in.
void MeshData::setColor(const vec4& c) { colors.assign(positions.size(), c); }

// Goes by positions, not triangles: a vertex that no index uses still widens the box.
void MeshData::bounds(vec3& lo, vec3& hi) const {
    if (positions.empty()) {
        lo = hi = vec3(0.0f);
        return;
    }
    lo = hi = positions[0];
    for (const vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

vec3 HeightGrid::vertex(int ix, int iz) const {
    return vec3(-size.x * 0.5f + size.x * float(ix) / float(cellsX), at(ix, iz),
                -size.y * 0.5f + size.y * float(iz) / float(cellsZ));
}

float HeightGrid::heightAt(float x, float z) const {
    if (heights.empty()) return 0.0f;
    // A truck anywhere (even at NaN) reads an edge of the grid, never past it.
    const float fx = (x + size.x * 0.5f) / size.x * float(cellsX);
    // size.y is the extent along z. The result counts in cells, so its whole part picks the cell
    // and the rest is the place within it.
    const float fz = (z + size.y * 0.5f) / size.y * float(cellsZ);
    // The cell may be at most cells - 1, because the line after it is read as well.
    const int ix = gridCell(fx, cellsX), iz = gridCell(fz, cellsZ);
    const float tx = gridFraction(fx, ix), tz = gridFraction(fz, iz);
    const float a = at(ix, iz), b = at(ix + 1, iz), c = at(ix, iz + 1), d = at(ix + 1, iz + 1);
    // Triangle (a, c, d) above the diagonal, (a, d, b) below it.
    if (tz >= tx) return a + (d - c) * tx + (c - a) * tz;
    // Both formulas give a + (d - a) * tx where tx equals tz, so the surface has no step at the
    // diagonal. With a, b, c, d = 0, 2, 4, 10, the point (0.25, 0.75) is above it and reads 0 + 6
    // * 0.25 + 4 * 0.75 = 4.5.
    return a + (b - a) * tx + (d - b) * tz;
}

namespace mesh {

MeshData box(const vec3& size) {
    MeshData m;
    const vec3 h = size * 0.5f;
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const vec3& n : normals) {
        // Face axes with cross(u, v) = n on top and bottom. The sides run u
        // toward the right of someone facing them (the picture keeps +x on
        // the right), so a sign's texture reads as drawn, not mirrored.
        const bool side = std::abs(n.y) < 0.5f;
        // On top and bottom v lies along z with the sign of -n.y, which makes u come out as +x for
        // both.
        const vec3 v = side ? vec3(0, 1, 0) : vec3(0, 0, -n.y);
        const vec3 u = side ? glm::cross(n, v) : glm::cross(v, n);
        const vec3 c = n * h;
        const vec3 hu = u * h, hv = v * h;
        // Texture v is 0 at the +v edge, so a side's picture has its top row at the top. On the
        // sides this corner order winds against n, and addFace turns it.
        addFace(m, {c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, n);
    }
    return m;
}

MeshData cylinder(float radius, float height, int segments) {
    // With two segments the neighbouring side normals would cancel, leaving no outward direction
    // to wind by; three is the least that works.
    segments = std::max(segments, 3);
    MeshData m;
    const float hy = height * 0.5f;
    // Side: smooth, one seam column repeated for the texture.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * float(i) / float(segments);
        const vec3 n(std::cos(a), 0.0f, std::sin(a));
        const float u = float(i) / float(segments);
        addVertex(m, vec3(n.x * radius, -hy, n.z * radius), n, {u, 1});
        addVertex(m, vec3(n.x * radius, hy, n.z * radius), n, {u, 0});
    }
    for (int i = 0; i < segments; ++i) {
        // Columns are pushed bottom then top, so a and b are this column's pair, c and d the next
        // one's. The repeated last column means no wrap is needed here.
        const uint32_t a = uint32_t(i * 2), b = a + 1, c = a + 2, d = a + 3;
        const vec3 out = m.normals[a] + m.normals[c];
        addTriangle(m, a, c, d, out);
        addTriangle(m, a, d, b, out);
    }
    // Caps.
    for (int side = -1; side <= 1; side += 2) {
        // The caps have their own rim vertices because their normals point along y while the
        // side's point outward. Sharing them would round off the edge in the lighting.
        const vec3 n(0, float(side), 0);
        const uint32_t centre = addVertex(m, vec3(0, hy * float(side), 0), n, {0.5f, 0.5f});
        const uint32_t first = uint32_t(m.positions.size());
        for (int i = 0; i < segments; ++i) {
            const float a = 2.0f * kPi * float(i) / float(segments);
            addVertex(m, vec3(std::cos(a) * radius, hy * float(side), std::sin(a) * radius), n,
                      {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The rim has no repeated column, so the last triangle wraps to the first rim vertex.
        for (int i = 0; i < segments; ++i)
            addTriangle(m, centre, first + uint32_t(i), first + uint32_t((i + 1) % segments), n);
    }
    return m;
}

MeshData cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    const float hy = height * 0.5f;
    const vec3 tip(0, hy, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * float(i) / float(segments);
        const float a1 = 2.0f * kPi * float(i + 1) / float(segments);
        const vec3 p0(std::cos(a0) * radius, -hy, std::sin(a0) * radius);
        const vec3 p1(std::cos(a1) * radius, -hy, std::sin(a1) * radius);
        // Only picks the side: the face normal is computed from the corners and also leans up the
        // slope. Each face has its own vertices, so the cone looks faceted.
        const vec3 out = vec3(p0.x + p1.x, 0, p0.z + p1.z);
        addFace(m, {p0, p1, tip}, {{0, 1}, {1, 1}, {0.5f, 0}}, out);
        addFace(m, {vec3(0, -hy, 0), p0, p1}, {{0.5f, 0.5f}, {0, 0}, {1, 0}}, vec3(0, -1, 0));
    }
    return m;
}

MeshData sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    // Rows run from the top pole to the bottom one, each with a repeated seam column. A pole is a
    // whole row of vertices at one place, so each can carry its own u.
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float th = 2.0f * kPi * float(s) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            addVertex(m, n * radius, n, {float(s) / float(segments), float(r) / float(rings)});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
            const vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            // In the first ring a and b meet at the pole, and in the last c and d do, so one
            // triangle of each such quad has no area and is left out. 16 segments and 10 rings
            // give 320 - 32 = 288 triangles.
            if (r != 0) addTriangle(m, a, b, d, out);
            if (r != rings - 1) addTriangle(m, a, d, c, out);
        }
    return m;
}

MeshData plane(const vec2& size, int divisions) {
    divisions = std::max(divisions, 1);
    MeshData m;
    const vec3 up(0, 1, 0);
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            const float u = float(x) / float(divisions), v = float(z) / float(divisions);
            // Texture v is turned over: 1 along the -z edge and 0 along the +z edge.
            addVertex(m, vec3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y), up, {u, 1.0f - v});
        }
    const uint32_t row = uint32_t(divisions + 1);
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            const uint32_t a = uint32_t(z) * row + uint32_t(x), b = a + 1, c = a + row, d = c + 1;
            addTriangle(m, a, c, d, up);
            addTriangle(m, a, d, b, up);
        }
    return m;
}

MeshData wedge(const vec3& size) {
    MeshData m;
    const vec3 h = size * 0.5f;
    // Four bottom corners, and below them in the code just two top ones at -z. With no top corners
    // at +z, the two ends are triangles.
    const vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    const vec3 tl(-h.x, h.y, -h.z), tr(h.x, h.y, -h.z);
    addFace(m, {bl, br, fr, fl}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, vec3(0, -1, 0));
    addFace(m, {bl, tl, tr, br}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, vec3(0, 0, -1));
    // (0, size.z, size.y) is square to the slope, which runs along (0, -size.y, size.z). A ramp 1
    // high and 2 long gives (0, 2, 1).
    addFace(m, {tl, fl, fr, tr}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, vec3(0, size.z, size.y));
    addFace(m, {bl, fl, tl}, {{0, 1}, {1, 1}, {0, 0}}, vec3(-1, 0, 0));
    addFace(m, {br, tr, fr}, {{0, 1}, {0, 0}, {1, 1}}, vec3(1, 0, 0));
    return m;
}

MeshData heightfield(const HeightGrid& grid, const std::function<vec4(const vec3&, const vec3&)>& faceColor) {
    MeshData m;
    // Two triangles a cell and three unshared vertices each: 10 x 10 cells make 200 triangles and
    // 600 vertices.
    const size_t tris = size_t(grid.cellsX) * size_t(grid.cellsZ) * 2;
    m.positions.reserve(tris * 3);
    m.normals.reserve(tris * 3);
    m.uvs.reserve(tris * 3);
    m.colors.reserve(tris * 3);
    m.indices.reserve(tris * 3);
    auto tri = [&](const vec3& a, const vec3& b, const vec3& c) {
        vec3 n = glm::cross(b - a, c - a);
        const float l = glm::length(n);
        // A triangle with no area has no normal of its own and counts as level ground, which keeps
        // NaN out of the lighting and the colour callback.
        n = l > 0 ? n / l : vec3(0, 1, 0);
        if (n.y < 0) n = -n;
        const vec4 col = faceColor ? faceColor((a + b + c) / 3.0f, n) : vec4(1.0f);
        const uint32_t base = uint32_t(m.positions.size());
        for (const vec3& p : {a, b, c}) {
            // The uv follows the position, so the texture runs on across facets that share no
            // vertices, repeating every 8 units.
            addVertex(m, p, n, vec2(p.x, p.z) * 0.125f);
            m.colors.back() = col;
        }
        addTriangle(m, base, base + 1, base + 2, n);
    };
    for (int iz = 0; iz < grid.cellsZ; ++iz)
        for (int ix = 0; ix < grid.cellsX; ++ix) {
            const vec3 a = grid.vertex(ix, iz), b = grid.vertex(ix + 1, iz);
            const vec3 c = grid.vertex(ix, iz + 1), d = grid.vertex(ix + 1, iz + 1);
            // These two triangles meet along a-d. Splitting the other way would part the mesh from
            // heightAt().
            tri(a, c, d);
            tri(a, d, b);
        }
    return m;
}

MeshData heightfieldPart(const HeightGrid& grid, int x0, int z0, int x1, int z1, int step, float skirt,
                         const std::function<vec4(const vec3&, const vec3&)>& faceColor) {
    MeshData m;
    x0 = std::clamp(x0, 0, grid.cellsX);
    // Clamped from x0 up, so a reversed range becomes an empty one.
    x1 = std::clamp(x1, x0, grid.cellsX);
    z0 = std::clamp(z0, 0, grid.cellsZ);
    z1 = std::clamp(z1, z0, grid.cellsZ);
    step = std::max(step, 1);
    std::vector<int> xs, zs;
    for (int i = x0; i < x1; i += step) xs.push_back(i);
    xs.push_back(x1);
    for (int i = z0; i < z1; i += step) zs.push_back(i);
    zs.push_back(z1);
    // An empty range leaves just its end line, which spans no cell. The check also guards the
    // size() - 2 below.
    if (xs.size() < 2 || zs.size() < 2) return m;
    const size_t cells = (xs.size() - 1) * (zs.size() - 1);
    // Room for the skirt at two triangles an edge segment, counted slightly high.
    const size_t edge = 2 * (xs.size() + zs.size());
    m.positions.reserve((cells * 2 + edge * 2) * 3);
    m.normals.reserve(m.positions.capacity());
    m.uvs.reserve(m.positions.capacity());
    m.colors.reserve(m.positions.capacity());
    m.indices.reserve(m.positions.capacity());
    // Coarser samples pass under the fine surface rather than through it, so
    // what lies on the ground (roads) stays in sight: each is lowered by the
    // most the coarse surface stands above any grid point it spans.
    float sink = 0;
    if (step > 1) {
        auto coarseAt = [&](int ix, int iz) {
            const size_t i = size_t(std::upper_bound(xs.begin(), xs.end(), ix) - xs.begin()) - 1;
            const size_t j = size_t(std::upper_bound(zs.begin(), zs.end(), iz) - zs.begin()) - 1;
            // The end line starts no interval, so it is read as the far side of the last one, with
            // tx = 1.
            const size_t i0 = std::min(i, xs.size() - 2), j0 = std::min(j, zs.size() - 2);
            const float tx = float(ix - xs[i0]) / float(xs[i0 + 1] - xs[i0]);
            const float tz = float(iz - zs[j0]) / float(zs[j0 + 1] - zs[j0]);
            const float a = grid.at(xs[i0], zs[j0]), b = grid.at(xs[i0 + 1], zs[j0]);
            const float c = grid.at(xs[i0], zs[j0 + 1]), d = grid.at(xs[i0 + 1], zs[j0 + 1]);
            return tz >= tx ? a + (d - c) * tx + (c - a) * tz : a + (b - a) * tx + (d - b) * tz;
        };
        // Checks the full-detail points, not just the samples. Where the coarse surface stands at
        // 5 over a dip to 2, the sink is 3. It starts at 0, so the part is never raised.
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) sink = std::max(sink, coarseAt(ix, iz) - grid.at(ix, iz));
    }
    const vec3 drop(0, -sink, 0);
    // `shade` lights the vertices, `out` says which way the face looks.
    auto emitShaded = [&](const vec3& a, const vec3& b, const vec3& c, const vec3& shade, const vec3& out,
                          const vec4& col) {
        const uint32_t base = uint32_t(m.positions.size());
        for (const vec3& p : {a + drop, b + drop, c + drop}) {
            addVertex(m, p, shade, vec2(p.x, p.z) * 0.125f);
            m.colors.back() = col;
        }
        // Winding follows `out`, not `shade`, because the skirt is lit from an upward normal while
        // facing sideways.
        addTriangle(m, base, base + 1, base + 2, out);
    };
    auto emit = [&](const vec3& a, const vec3& b, const vec3& c, const vec3& n, const vec4& col) {
        emitShaded(a, b, c, n, n, col);
    };
    auto tri = [&](const vec3& a, const vec3& b, const vec3& c) {
        vec3 n = glm::cross(b - a, c - a);
        const float l = glm::length(n);
        n = l > 0 ? n / l : vec3(0, 1, 0);
        if (n.y < 0) n = -n;
        // The colour is asked for at the centre before the sink is applied, so the callback sees
        // heights on the sampled grid.
        emit(a, b, c, n, faceColor ? faceColor((a + b + c) / 3.0f, n) : vec4(1.0f));
    };
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const vec3 a = grid.vertex(xs[i], zs[j]), b = grid.vertex(xs[i + 1], zs[j]);
            const vec3 c = grid.vertex(xs[i], zs[j + 1]), d = grid.vertex(xs[i + 1], zs[j + 1]);
            tri(a, c, d);
            tri(a, d, b);
        }
    if (skirt <= 0) return m;
    // Each edge segment hangs a quad straight down, facing out, coloured and
    // lit as the ground above it, so where it shows it passes for ground.
    auto hang = [&](const vec3& p, const vec3& q, const vec3& out) {
        const vec3 down(0, -skirt, 0), up(0, 1, 0);
        const vec4 col = faceColor ? faceColor((p + q) * 0.5f, up) : vec4(1.0f);
        // The corners are passed unsunk, since emitShaded lowers them. The skirt thus starts at
        // the sunk edge and ends `skirt` below it.
        emitShaded(p, q, q + down, up, out, col);
        emitShaded(p, q + down, p + down, up, out, col);
    };
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        hang(grid.vertex(xs[i], zs.front()), grid.vertex(xs[i + 1], zs.front()), vec3(0, 0, -1));
        hang(grid.vertex(xs[i], zs.back()), grid.vertex(xs[i + 1], zs.back()), vec3(0, 0, 1));
    }
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        hang(grid.vertex(xs.front(), zs[j]), grid.vertex(xs.front(), zs[j + 1]), vec3(-1, 0, 0));
        hang(grid.vertex(xs.back(), zs[j]), grid.vertex(xs.back(), zs[j + 1]), vec3(1, 0, 0));
    }
    return m;
}

std::vector<MeshData> splitIntoCells(const MeshData& m, float cell) {
    std::vector<MeshData> out;
    if (m.empty() || cell <= 0) return out;
    // Maps a cell to its place in `out`, so the parts come in the order their first triangles
    // appear.
    std::map<std::pair<int, int>, size_t> index;
    // For each part, the new index of each source vertex, or -1 while it is not copied. This costs
    // one entry per source vertex per cell.
    std::vector<std::vector<int32_t>> remap;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t v[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        const vec3 c = (m.positions[v[0]] + m.positions[v[1]] + m.positions[v[2]]) / 3.0f;
        const std::pair<int, int> key(cellKey(c.x, cell), cellKey(c.z, cell));
        // out.size() is read before the part is added, so it is the index the new part will get.
        auto [it, added] = index.try_emplace(key, out.size());
        if (added) {
            out.emplace_back();
            remap.emplace_back(m.positions.size(), -1);
        }
        // These references are taken after both vectors have grown, since growth may move their
        // elements.
        MeshData& part = out[it->second];
        std::vector<int32_t>& map = remap[it->second];
        for (uint32_t src : v) {
            // A vertex is copied once per cell that uses it. Triangles (7, 9, 4) and (4, 9, 8) in
            // one new cell become (0, 1, 2) and (2, 1, 3) over four vertices.
            if (map[src] < 0) {
                map[src] = int32_t(part.positions.size());
                part.positions.push_back(m.positions[src]);
                if (src < m.normals.size()) part.normals.push_back(m.normals[src]);
                if (src < m.uvs.size()) part.uvs.push_back(m.uvs[src]);
                if (src < m.colors.size()) part.colors.push_back(m.colors[src]);
            }
            part.indices.push_back(uint32_t(map[src]));
        }
    }
    return out;
}

std::vector<vec3> smoothPolyline(const std::vector<vec3>& p, float maxSegment, bool loop) {
    if (p.size() < 3 || maxSegment <= 0) return p;
    const int n = int(p.size());
    auto at = [&](int i) -> vec3 {
        // The second modulo handles negatives: with 5 points, -1 becomes 4.
        if (loop) return p[size_t((i % n + n) % n)];
        // Past an open end the neighbour is mirrored through the end point, so the curve leaves it
        // along the first segment.
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= n) return 2.0f * p[size_t(n - 1)] - p[size_t(n - 2)];
        return p[size_t(i)];
    };
    std::vector<vec3> out;
    const int segs = loop ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        const vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The curve is at p1 for t = 0 and at p2 for t = 1, so it passes through the given points;
        // p0 and p3 only shape the bend.
        auto curve = [&](float t) {
            const float t2 = t * t, t3 = t2 * t;
            return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                           (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
        };
        // Arc length, not chord, so bends get as many points as they need.
        float arc = 0;
        for (int k = 0; k < 16; ++k) arc += glm::length(curve(float(k + 1) / 16.0f) - curve(float(k) / 16.0f));
        // An arc of 25 with a limit of 10 takes 3 steps. They are even in t rather than in length,
        // so the spacing is approximate. Repeated points still give one step.
        const int steps = std::max(1, int(std::ceil(arc / maxSegment)));
        // The span's end is left out because the next span starts there. An open line adds its
        // last point below; a loop does not repeat its first.
        for (int s = 0; s < steps; ++s) out.push_back(curve(float(s) / float(steps)));
    }
    if (!loop) out.push_back(p.back());
    return out;
}

float distanceToPolylineXZ(const std::vector<vec3>& line, const vec3& p, float* heightThere, bool loop) {
    // With no line there is no height either, so *heightThere is left as it was.
    if (line.empty()) return 1e30f;
    float best = 1e30f, bestH = line[0].y;
    const size_t segs = loop ? line.size() : line.size() - 1;
    if (line.size() == 1) {
        best = glm::length(vec2(p.x - line[0].x, p.z - line[0].z));
    }
    for (size_t i = 0; i < segs; ++i) {
        const vec3& a = line[i];
        const vec3& b = line[(i + 1) % line.size()];
        const vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
        const float len2 = glm::dot(ab, ab);
        // Clamping keeps the nearest point on the segment, and a segment with no level length
        // counts as its start. From (0, 0) to (10, 0) with heights 2 and 4, the point (5, 3) gives
        // t = 0.5, distance 3 and height 3.
        const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(ap - ab * t);
        // On a tie the earlier segment keeps its height.
        if (d < best) {
            best = d;
            bestH = a.y + (b.y - a.y) * t;
        }
    }
    if (heightThere) *heightThere = bestH;
    return best;
}

MeshData roadRibbon(const std::vector<vec3>& pts, float width, float shoulderWidth, float shoulderDrop, bool loop) {
    MeshData m;
    const size_t n = pts.size();
    if (n < 2 || width <= 0) return m;
    const bool shoulders = shoulderWidth > 0;
    const vec3 up(0, 1, 0);
    // Per point: the level "right" direction, mitred at corners so the width holds.
    std::vector<vec3> rights(n);
    for (size_t i = 0; i < n; ++i) {
        const bool first = i == 0 && !loop, last = i == n - 1 && !loop;
        const vec3 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        const vec3 tin = first ? flatDir(next - pts[i]) : flatDir(pts[i] - prev);
        const vec3 tout = last ? flatDir(pts[i] - prev) : flatDir(next - pts[i]);
        vec3 t = tin + tout;
        // At a full reversal the two directions cancel, so the outgoing one stands in.
        t = glm::length(t) > 1e-6f ? glm::normalize(t) : tout;
        const vec3 r = perpRight(t);
        // At a 90 degree corner the cosine is 0.707, so the side vector grows to 1.414 and the
        // edges stay parallel to the road. The floor of 0.5 caps it at twice the length, reached
        // at a 120 degree turn.
        const float c = std::max(glm::dot(r, perpRight(tout)), 0.5f);
        rights[i] = r / c;
    }
    // A loop gets its first point again as a last row, so v runs on to the full length instead of
    // falling back to 0 in the closing piece.
    const size_t count = loop ? n + 1 : n;
    float along = 0;
    const float hw = width * 0.5f;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = k % n;
        if (k > 0) along += glm::length(pts[i] - pts[(k - 1) % n]);
        const vec3 p = pts[i], r = rights[i];
        const float v = along / width;
        addVertex(m, p - r * hw, up, {0.0f, v});
        addVertex(m, p + r * hw, up, {1.0f, v});
        if (shoulders) {
            const vec3 drop(0, -shoulderDrop, 0);
            // At a mitre r is longer than 1, so it is normalized before it sets the slope of the
            // shoulder normals.
            const vec3 rn = glm::normalize(r);
            const vec3 nl = glm::normalize(up * shoulderWidth - rn * shoulderDrop);
            const vec3 nr = glm::normalize(up * shoulderWidth + rn * shoulderDrop);
            addVertex(m, p - r * (hw + shoulderWidth) + drop, nl, {-1.0f, v});
            // The road's edge is repeated here with the shoulder's normal and u, which keeps a
            // crisp crease and stops the two surfaces blending.
            addVertex(m, p - r * hw, nl, {-1.0f, v});
            addVertex(m, p + r * hw, nr, {-1.0f, v});
            addVertex(m, p + r * (hw + shoulderWidth) + drop, nr, {-1.0f, v});
        }
    }
    // Must match the vertices pushed per row: 0 and 1 are the road, 2 and 3 the left shoulder from
    // outside in, 4 and 5 the right one from inside out.
    const uint32_t stride = shoulders ? 6 : 2;
    for (size_t k = 0; k + 1 < count; ++k) {
        const uint32_t a = uint32_t(k) * stride, b = a + stride;
        addTriangle(m, a, b, a + 1, up);
        addTriangle(m, a + 1, b, b + 1, up);
        if (shoulders) {
            addTriangle(m, a + 2, b + 2, a + 3, m.normals[a + 2]);
            addTriangle(m, a + 3, b + 2, b + 3, m.normals[a + 2]);
            addTriangle(m, a + 4, b + 4, a + 5, m.normals[a + 4]);
            addTriangle(m, a + 5, b + 4, b + 5, m.normals[a + 4]);
        }
    }
    return m;
}

}  // namespace mesh
}  // namespace ch
