/*
 * Builds a height grid from layered noise, rim hills and an optional list of extra heights, then
 * presses it level in round areas and under roads and junctions. The height, grid, mesh, piece and
 * revision queries first go through ensureBuilt(), which compares a stored copy of the inputs with
 * the current fields and rebuilds only on a difference. Meshes are made later, on request, from
 * that grid and from the levelled_ map the same build leaves for faceColor(). These caches change
 * inside const methods, and revision_ goes up with each rebuild so that pieces() can tell when its
 * meshes are old.
 */
#include "core/render/Terrain.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/render/Road.h"
#include "core/render/RoadJunction.h"

namespace ch {

namespace {
// The same heights bit for bit. Physics and the chase camera ask a few
// times a frame whether the ground changed; a memcmp of the list is many
// times quicker than comparing it float by float.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // The empty test keeps memcmp away from the null pointers that empty vectors may hand out.
    // Comparing bits also lets a NaN equal itself, so one in the list does not force a rebuild at
    // each check.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Changing chunkCells or detailDistance leaves the height grid alone: neither is among the Inputs,
// and pieces() compares chunkCells itself.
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
        .field("mudAreas", &Terrain::mudAreas)
        .field("roads", &Terrain::roads)
        .field("roadMargin", &Terrain::roadMargin)
        .field("roadBlend", &Terrain::roadBlend)
        .color("lowColor", &Terrain::lowColor)
        .color("grassColor", &Terrain::grassColor)
        .color("highColor", &Terrain::highColor)
        .color("rockColor", &Terrain::rockColor)
        .color("mudColor", &Terrain::mudColor)
        .field("chunkCells", &Terrain::chunkCells)
        .field("detailDistance", &Terrain::detailDistance);
});

// The road surface sits this far above the levelled ground.
constexpr float kUnderRoad = 0.12f;

float smooth01(float e0, float e1, float x) {
    // A blend of zero width becomes a hard step at e0 instead of a division by zero, so a
    // roadBlend of 0 works.
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// What the ground is levelled under, and when it last changed: a road's
// ribbon or a junction's patch (a junction also moves with its roads).
uint64_t surfaceRevision(const Object* o) {
    // An empty road slot gives 0, as does an object with neither component, so filling or emptying
    // a slot normally shows up as a changed stamp.
    if (!o) return 0;
    if (const Road* road = o->get<Road>()) return road->revision();
    if (const RoadJunction* j = o->get<RoadJunction>()) return j->revision();
    return 0;
}

bool insideXZ(const std::vector<vec3>& poly, float x, float z) {
    bool in = false;
    // Counts the edges crossed by a ray toward larger x; an odd count means inside. The test on z
    // takes one end of an edge but not the other, so a shared corner counts once and a level edge
    // is skipped before it could divide by zero. An empty outline never enters the loop.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const vec3 &a = poly[i], &b = poly[j];
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) in = !in;
    }
    return in;
}

// A stable small variation per facet, so the ground reads as low-poly.
float jitter(const vec3& p) {
    const float s = std::sin(p.x * 12.9898f + p.z * 78.233f + p.y * 37.719f) * 43758.5453f;
    // The fraction lies in 0..1, so the result is -0.5..0.5; faceColor() scales it by 0.12, which
    // is at most 6% brighter or darker.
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
    in.mudAreas = mudAreas;
    // Two stamps for each slot, empty ones included: the surface's revision, then the object's
    // transform version. sameInputs() reads them back by position, so the order and the pairing
    // must match there.
    for (const auto& r : roads) {
        const Object* o = r.get();
        in.roadStamps.push_back(surfaceRevision(o));
        in.roadStamps.push_back(o ? o->transformVersion() : 0);
    }
    in.low = lowColor;
    in.grass = grassColor;
    in.high = highColor;
    in.rock = rockColor;
    in.mud = mudColor;
    return in;
}

float Terrain::naturalHeight(float x, float z) const {
    const float f = 1.0f / std::max(featureSize, 1.0f);
    // The seed picks where in the endless noise field this map lies. Seed 12345 gives 345 * 17.31
    // = 5971.95 across and 12 * 11.77 + 4 * 3.1 = 153.64 along.
    const vec2 off(float(seed % 1000) * 17.31f, float(seed / 1000 % 1000) * 11.77f + float(seed % 7) * 3.1f);
    float h = 0, amp = 1, norm = 0;
    vec2 p = vec2(x, z) * f + off;
    // Four layers, each half as strong and about twice as fine as the one before. The weights add
    // up to 1.875, and dividing by that sum keeps the range the same however many layers there
    // are.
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
    // Taking the larger of the two ratios makes the rim follow the rectangular border. It starts
    // 62% of the way out from the centre and is full at the edge, where the noise varies it
    // between 0.75 and 1.25 times rimHeight.
    const float edge = smooth01(0.62f, 1.0f, std::max(ex, ez));
    out += rimHeight * edge * (0.75f + 0.5f * h);
    if (!heights.empty()) {
        const int n = int(std::lround(std::sqrt(double(heights.size()))));
        // The rounded root is squared again to confirm a true n x n list; other counts add nothing
        // here, and ensureBuilt() prints the warning. Two samples a side are the least that can be
        // interpolated.
        if (n >= 2 && size_t(n) * size_t(n) == heights.size()) {
            // Maps the area's width onto the samples, with the first and last lying on the
            // borders. With size.x = 100 and n = 5, x = 25 gives 0.75 * 4 = 3.
            const float gx = (x / size.x + 0.5f) * float(n - 1);
            const float gz = (z / size.y + 0.5f) * float(n - 1);
            const int ix = gridCell(gx, n - 1), iz = gridCell(gz, n - 1);
            const float tx = gridFraction(gx, ix), tz = gridFraction(gz, iz);
            auto H = [&](int i, int j) { return heights[size_t(j) * size_t(n) + size_t(i)]; };
            // Blends the four surrounding samples along x, then z. The list is stored row by row,
            // with z choosing the row, and is added on top of the noise and the rim.
            out += (H(ix, iz) * (1 - tx) + H(ix + 1, iz) * tx) * (1 - tz) +
                   (H(ix, iz + 1) * (1 - tx) + H(ix + 1, iz + 1) * tx) * tz;
        }
    }
    return out;
}

bool Terrain::sameInputs() const {
    const Inputs& b = built_;
    // Compares the fields directly instead of calling inputs(), which would copy the whole heights
    // list for each check. The test on the stamp count comes last and guards the indexing in the
    // loop below.
    if (!haveBuilt_ || b.size != size || b.resolution != resolution || b.seed != seed || b.amplitude != amplitude ||
        b.featureSize != featureSize || b.baseHeight != baseHeight || b.rimHeight != rimHeight ||
        b.roadMargin != roadMargin || b.roadBlend != roadBlend || !sameBits(b.heights, heights) ||
        b.flatAreas != flatAreas || b.mudAreas != mudAreas || b.low != lowColor || b.grass != grassColor ||
        b.high != highColor || b.rock != rockColor || b.mud != mudColor || b.roadStamps.size() != roads.size() * 2)
        return false;
    for (size_t i = 0; i < roads.size(); ++i) {
        const Object* o = roads[i].get();
        if (b.roadStamps[i * 2] != surfaceRevision(o) || b.roadStamps[i * 2 + 1] != (o ? o->transformVersion() : 0))
            return false;
    }
    return true;
}

void Terrain::ensureBuilt() const {
    const long frame = Time::checkingFrame();
    // Within one frame only the first call compares the inputs, so an edit made after it is picked
    // up in a later frame. A negative frame number turns this shortcut off and each call compares.
    if (haveBuilt_ && frame >= 0 && checkedFrame_ == frame) return;
    checkedFrame_ = frame;
    if (sameInputs()) return;
    Inputs now = inputs();
    // Reached only when the inputs have changed, so a bad list is reported once per rebuild and
    // not once per frame.
    if (!heights.empty()) {
        const size_t n = size_t(std::lround(std::sqrt(double(heights.size()))));
        if (n < 2 || n * n != heights.size())
            std::fprintf(stderr, "%s: Terrain heights has %zu values, not a square grid (n x n); ignored\n",
                         object().path().c_str(), heights.size());
    }
    built_ = std::move(now);
    haveBuilt_ = true;

    // Road centre lines in this object's space.
    // A junction's corridor is its asphalt outline as a loop, and the
    // ground inside it is under the patch too.
    struct Corridor {
        // In the terrain's own space, like the grid vertices it is measured against.
        std::vector<vec3> line;
        // How far the surface reaches to either side of the line: half the road and its shoulder,
        // or just the shoulder for a junction, whose line is already the asphalt's edge.
        float half;
        bool loop;
        bool area = false;
        vec2 lo{0}, hi{0};  // an area's box in xz
        float level = 0;    // its mean height, for points far inside
    };
    std::vector<Corridor> corridors;
    const mat4 toLocal = glm::inverse(object().worldMatrix());
    for (const auto& r : roads) {
        const Object* o = r.get();
        if (!o) continue;
        if (const Road* road = o->get<Road>()) {
            Corridor c{{}, road->width * 0.5f + std::max(road->shoulderWidth, 0.0f), road->loop};
            for (const vec3& p : road->worldCentreLine()) c.line.push_back(vec3(toLocal * vec4(p, 1.0f)));
            corridors.push_back(std::move(c));
        } else if (const RoadJunction* j = o->get<RoadJunction>()) {
            float shoulder = 0;
            // The widest shoulder of the arms is used all the way round the outline.
            for (const JunctionArm& a : j->arms()) shoulder = std::max(shoulder, a.shoulderWidth);
            Corridor c{{}, shoulder, true, true};
            for (const vec3& p : j->worldOutline()) c.line.push_back(vec3(toLocal * vec4(p, 1.0f)));
            // Fewer than three points enclose no ground, so such a junction levels nothing.
            if (c.line.size() < 3) continue;
            c.lo = c.hi = vec2(c.line[0].x, c.line[0].z);
            for (const vec3& p : c.line) {
                c.lo = glm::min(c.lo, vec2(p.x, p.z));
                c.hi = glm::max(c.hi, vec2(p.x, p.z));
                c.level += p.y / float(c.line.size());
            }
            corridors.push_back(std::move(c));
        }
    }

    grid_.cellsX = grid_.cellsZ = std::clamp(resolution, 1, 1024);
    grid_.size = glm::max(size, vec2(1.0f));
    // One more vertex than cells each way: 256 cells need 257 * 257 heights. The copy taken for
    // the levelled map below relies on this size and on the zeros.
    grid_.heights.assign(size_t(grid_.cellsX + 1) * size_t(grid_.cellsZ + 1), 0.0f);
    const float cell = std::max(grid_.size.x / float(grid_.cellsX), grid_.size.y / float(grid_.cellsZ));
    // How much each vertex was levelled (0 natural .. 1 flat): worn ground gets the low colour.
    HeightGrid levelled = grid_;
    // Each corridor's segments binned into square bins over the area: a
    // vertex only measures the segments that can reach it, which gives the
    // same nearest segment as measuring them all.
    struct Bins {
        float size = 1, reach = 0;
        int nx = 1, nz = 1;
        std::vector<std::vector<uint32_t>> lists;
    };
    std::vector<Bins> bins(corridors.size());
    const vec2 areaMin = -grid_.size * 0.5f;
    for (size_t k = 0; k < corridors.size(); ++k) {
        const Corridor& c = corridors[k];
        Bins& b = bins[k];
        // The distance out to which the ground is fully level. A road with half = 5, a margin of 1
        // and cells of 4 gives 10; with a roadBlend of 10 the reach is then 10 + 10 + 1 = 21.
        const float flat = c.half + std::max(roadMargin, 0.0f) + cell;
        // Must be no less than the distance where both blends in the vertex loop end, since
        // vertices at or beyond it are skipped.
        b.reach = std::max(flat + std::max(roadBlend, 0.0f), c.half) + 1.0f;
        b.size = std::max(b.reach, 16.0f);
        b.nx = std::max(1, int(std::ceil(grid_.size.x / b.size)));
        b.nz = std::max(1, int(std::ceil(grid_.size.y / b.size)));
        b.lists.assign(size_t(b.nx) * size_t(b.nz), {});
        // A loop has one more segment, from the last point back to the first. A line of one point
        // has none and is handled apart in nearest().
        const size_t segs = c.line.size() < 2 ? 0 : (c.loop ? c.line.size() : c.line.size() - 1);
        for (size_t i = 0; i < segs; ++i) {
            const vec3& p = c.line[i];
            const vec3& q = c.line[(i + 1) % c.line.size()];
            // The segment's box is widened by the reach before binning, so a vertex need only look
            // in its own bin. With bins of 22, a reach of 21 and the area starting at -100, a
            // segment from x = 10 to 30 spans 4.05 to 6.86, bins 4 to 6.
            const int x0 = gridCell((std::min(p.x, q.x) - b.reach - areaMin.x) / b.size, b.nx);
            const int x1 = gridCell((std::max(p.x, q.x) + b.reach - areaMin.x) / b.size, b.nx);
            const int z0 = gridCell((std::min(p.z, q.z) - b.reach - areaMin.y) / b.size, b.nz);
            const int z1 = gridCell((std::max(p.z, q.z) + b.reach - areaMin.y) / b.size, b.nz);
            for (int bz = z0; bz <= z1; ++bz)
                for (int bx = x0; bx <= x1; ++bx) b.lists[size_t(bz) * size_t(b.nx) + size_t(bx)].push_back(uint32_t(i));
        }
    }
    // The nearest of the binned segments, as mesh::distanceToPolylineXZ measures.
    auto nearest = [&](size_t k, float x, float z, float& roadY) {
        const Corridor& c = corridors[k];
        const Bins& b = bins[k];
        if (c.line.size() == 1) {
            roadY = c.line[0].y;
            return glm::length(vec2(x - c.line[0].x, z - c.line[0].z));
        }
        const int bx = gridCell((x - areaMin.x) / b.size, b.nx);
        const int bz = gridCell((z - areaMin.y) / b.size, b.nz);
        // With no segment in the bin this huge distance is returned and roadY keeps the caller's
        // value, which for the inside of a junction is its mean height.
        float best = 1e30f;
        for (uint32_t i : b.lists[size_t(bz) * size_t(b.nx) + size_t(bx)]) {
            const vec3& a = c.line[i];
            const vec3& e = c.line[(i + 1) % c.line.size()];
            const vec2 ab(e.x - a.x, e.z - a.z), ap(x - a.x, z - a.z);
            const float len2 = glm::dot(ab, ab);
            // Clamped so that the nearest point stays on the segment. Repeated points have no
            // length and count as a single point.
            const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(ap - ab * t);
            if (d < best) {
                best = d;
                roadY = a.y + (e.y - a.y) * t;
            }
        }
        return best;
    };
    for (int iz = 0; iz <= grid_.cellsZ; ++iz)
        for (int ix = 0; ix <= grid_.cellsX; ++ix) {
            const float x = -grid_.size.x * 0.5f + grid_.size.x * float(ix) / float(grid_.cellsX);
            const float z = -grid_.size.y * 0.5f + grid_.size.y * float(iz) / float(grid_.cellsZ);
            float h = naturalHeight(x, z);
            float natural = 1.0f;
            for (const vec3& a : flatAreas) {
                // A flat area holds its centre in x and y, where y is the position along z, and
                // its radius in z.
                const float d = glm::length(vec2(x - a.x, z - a.y));
                // 0 inside the radius, 1 once roadBlend beyond it. For radius 20 and blend 10, a
                // vertex at 25 keeps half of its natural height above or below baseHeight.
                const float keep = smooth01(a.z, a.z + roadBlend, d);
                h = glm::mix(baseHeight, h, keep);
                // The worn colour fades from 0.7 of the radius, so it starts to thin out inside
                // the flat ground. The minimum keeps the strongest wear where areas overlap.
                natural = std::min(natural, smooth01(a.z * 0.7f, a.z + roadBlend * 0.5f, d));
            }
            // Runs after the flat areas, so a road wins over one it crosses. Where corridors
            // overlap, the later entry in roads is mixed over the earlier.
            for (size_t k = 0; k < corridors.size(); ++k) {
                const Corridor& c = corridors[k];
                float roadY = c.level;
                float d = nearest(k, x, z, roadY);
                // Far inside a big patch no edge is in reach: still under it.
                if (c.area && x >= c.lo.x && x <= c.hi.x && z >= c.lo.y && z <= c.hi.y && insideXZ(c.line, x, z))
                    d = 0;
                if (d >= bins[k].reach) continue;  // out of its reach: the ground stays as it is
                // A cell of margin so no facet spanning the edge pokes through the road.
                const float flat = c.half + std::max(roadMargin, 0.0f) + cell;
                // With the road at 10, the ground under it lies at 9.88. If flat is 10 and
                // roadBlend is 10, a vertex at distance 15 whose natural height is 12 ends
                // halfway, at 10.94.
                h = glm::mix(roadY - kUnderRoad, h, smooth01(flat, flat + roadBlend, d));
                natural = std::min(natural, smooth01(c.half, flat + roadBlend * 0.3f, d));
            }
            const size_t idx = size_t(iz) * size_t(grid_.cellsX + 1) + size_t(ix);
            grid_.heights[idx] = h;
            levelled.heights[idx] = 1.0f - natural;
        }

    levelled_ = std::move(levelled);
    // Both mesh caches were made from the old grid. They are only emptied here and rebuilt when
    // asked for, so a caller that wants heights alone does not pay for them.
    haveMesh_ = false;
    mesh_ = MeshData{};
    pieces_.clear();
    ++revision_;
}

Surface Terrain::surfaceAt(float x, float z) const {
    // Mud areas are circles laid out like the flat ones, centre in x and y, radius in z. Squared
    // distances avoid the root, and the rim itself counts as mud.
    for (const vec3& a : mudAreas) {
        const float dx = x - a.x, dz = z - a.y;
        if (dx * dx + dz * dz <= a.z * a.z) return Surface::Mud;
    }
    return Surface::Grass;
}

vec4 Terrain::faceColor(const vec3& c, const vec3& n) const {
    const float span = std::max(amplitude, 1.0f);
    // Height in units of amplitude above baseHeight. It can pass 1 on the rim hills, which is why
    // the drying below runs on to 1.6: with amplitude 10, a facet 11 above the base is at 1.1,
    // halfway there.
    const float t = (c.y - baseHeight) / span;
    // Meadows in two tones, drier up the hills, worn where levelled, rock where steep.
    const float patch = 0.5f + 0.5f * glm::simplex(vec2(c.x, c.z) * 0.013f + vec2(float(seed) * 3.7f));
    vec4 col = glm::mix(grassColor, highColor, 0.45f * smooth01(0.35f, 0.85f, patch));
    col = glm::mix(col, highColor, smooth01(0.6f, 1.6f, t));
    // Reads levelled_, so the grid must be built before a facet is coloured; mesh() and pieces()
    // both see to that.
    col = glm::mix(col, lowColor, 0.75f * levelled_.heightAt(c.x, c.z));
    // An upward normal part of 0.8, a slope of about 37 degrees, shows no rock, and 0.62, about 52
    // degrees, is all rock. It is mixed in after the wear, so steep cuttings beside a road show
    // rock.
    col = glm::mix(col, rockColor, 1.0f - smooth01(0.62f, 0.8f, n.y));
    // Mud by the facet, so the dark patch is exactly where the wheels sink.
    if (surfaceAt(c.x, c.z) == Surface::Mud) col = mudColor;
    col = vec4(glm::clamp(vec3(col) * (1.0f + jitter(c) * 0.12f), 0.0f, 1.0f), 1.0f);
    return col;
}

void Terrain::dropDrawnCopies() const {
    if (piecesDropped_) return;
    // Only the vertices go; the bounds, triangle count, level and tile number stay, and pieces()
    // goes on returning these entries.
    for (Piece& p : pieces_) p.mesh = MeshData{};
    piecesDropped_ = true;
}

const std::vector<Terrain::Piece>& Terrain::piecesWithVertices() const {
    // An empty list fails the cache test in pieces(), which then builds the meshes afresh.
    if (piecesDropped_) pieces_.clear();
    return pieces();
}

const std::vector<Terrain::Piece>& Terrain::pieces() const {
    ensureBuilt();
    const int chunk = std::clamp(chunkCells, 2, 256);
    // Compared with the clamped chunk size, so two out-of-range settings that clamp to the same
    // value share the cache. Dropped vertices do not count as out of date here.
    if (!pieces_.empty() && piecesRevision_ == revision_ && piecesChunk_ == chunk) return pieces_;
    pieces_.clear();
    piecesDropped_ = false;
    piecesRevision_ = revision_;
    piecesChunk_ = chunk;
    const auto color = [this](const vec3& c, const vec3& n) { return faceColor(c, n); };
    // Rounded up so that a part chunk at the border is included: 100 cells in chunks of 16 make 7,
    // the last one 4 cells wide.
    const int nx = (grid_.cellsX + chunk - 1) / chunk, nz = (grid_.cellsZ + chunk - 1) / chunk;
    const int tilesX = (nx + kTileChunks - 1) / kTileChunks;
    const float cell = std::max(grid_.size.x / float(grid_.cellsX), grid_.size.y / float(grid_.cellsZ));
    auto measure = [&](Piece& p) {  // bounds and size, kept when the vertices go
        p.mesh.bounds(p.lo, p.hi);
        p.triangles = long(p.mesh.triangleCount());
    };
    auto relief = [&](int x0, int z0, int x1, int z1) {
        // Scans the full-detail vertices, both borders included, whatever step the piece is drawn
        // with.
        float lo = grid_.at(x0, z0), hi = lo;
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                lo = std::min(lo, grid_.at(ix, iz));
                hi = std::max(hi, grid_.at(ix, iz));
            }
        return hi - lo;
    };
    // Far tiles first, then their chunks: a tile's index is its own number.
    const int tilesZ = (nz + kTileChunks - 1) / kTileChunks;
    const int tileCells = chunk * kTileChunks;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            const int x0 = tx * tileCells, z0 = tz * tileCells;
            const int x1 = std::min(x0 + tileCells, grid_.cellsX), z1 = std::min(z0 + tileCells, grid_.cellsZ);
            // Half a chunk per step: 8 cells for chunks of 16, and never less than 1.
            const int step = std::max(1, chunk / 2);
            Piece p;
            p.mesh = mesh::heightfieldPart(grid_, x0, z0, x1, z1, step,
                                           relief(x0, z0, x1, z1) * 0.5f + cell, color);
            // One past the last chunk level, which marks the piece as a far tile.
            p.level = kChunkLevels;
            // Numbered row by row in the order they are pushed, so this is also the tile's index
            // in pieces_. Changing the loop order or putting chunks first would break that.
            p.tile = tz * tilesX + tx;
            measure(p);
            pieces_.push_back(std::move(p));
        }
    for (int cz = 0; cz < nz; ++cz)
        for (int cx = 0; cx < nx; ++cx) {
            const int x0 = cx * chunk, z0 = cz * chunk;
            const int x1 = std::min(x0 + chunk, grid_.cellsX), z1 = std::min(z0 + chunk, grid_.cellsZ);
            // Deeper where the ground varies more, and still half a cell on flat ground. One depth
            // serves all levels of the chunk.
            const float skirt = relief(x0, z0, x1, z1) * 0.5f + cell * 0.5f;
            for (int level = 0; level < kChunkLevels; ++level) {
                Piece p;
                // The step doubles with each level: 1 cell, then 2, then 4.
                p.mesh = mesh::heightfieldPart(grid_, x0, z0, x1, z1, 1 << level, skirt, color);
                p.level = level;
                p.tile = (cz / kTileChunks) * tilesX + cx / kTileChunks;
                // Must come before the move below, which takes the mesh away from p.
                measure(p);
                pieces_.push_back(std::move(p));
            }
        }
    return pieces_;
}

float Terrain::heightAt(float x, float z) const {
    ensureBuilt();
    const mat4& w = object().worldMatrix();
    // Takes world coordinates, unlike the grid. The y of 0 put in here has no effect on the local
    // x and z for a terrain that is moved, scaled or turned about the vertical.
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
    // The whole ground at full detail, built on first use after a rebuild and kept apart from the
    // drawn pieces, so dropDrawnCopies() does not touch it.
    if (!haveMesh_) {
        mesh_ = mesh::heightfield(grid_, [this](const vec3& c, const vec3& n) { return faceColor(c, n); });
        haveMesh_ = true;
    }
    return mesh_;
}

MeshData Terrain::worldMesh() const { return mesh().transformed(object().worldMatrix()); }

uint64_t Terrain::revision() const {
    // Checks the inputs first, so the number returned already counts a rebuild that this call sets
    // off.
    ensureBuilt();
    return revision_;
}

}  // namespace ch
