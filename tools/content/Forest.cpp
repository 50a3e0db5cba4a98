/*
 * Scatters trees over a grid of cells, each cell's character giving how many trees it should hold,
 * and returns them as a YAML sequence of scene objects. For each kind in turn, random candidates
 * are drawn inside a cell, tested against footprints, roads and the trees already placed, and
 * written out with a mesh and collider when they pass. One generator and one list of placed trees
 * serve all kinds, so reordering kinds, rows or draws changes the forest from that point on.
 */
#include "Forest.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "YamlText.h"

namespace ch::content {

namespace {
// A small generator of our own so the same seed scatters the same forest on every library.
struct Rng {
    uint64_t state;
    double next() {
        // Unsigned overflow wraps, which gives the same sequence on every platform.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value
        // from 0 up to but not including 1.
        return double(state >> 11) * (1.0 / 9007199254740992.0);
    }
};

// Digits give 0 to 9 and lowercase letters carry on from there, so 'a' is 10 and 'z' is 35.
// Anything else, capitals included, gives -1, which growForest reports as an error.
int letter(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}
}  // namespace

YAML::Node growForest(const SourceFile& f, const Land& land, const RoadNet& roads, const Placer& placer) {
    // Only footprints the placer already holds are avoided, so whatever must stay free of trees
    // has to be placed before this call.
    const std::vector<Footprint>& keepClear = placer.footprints();
    const vec3 origin = f.point(f.need(f.root, "origin"));
    const float cell = float(f.number(f.need(f.root, "cell")));
    const float roadClear = float(f.number(f.need(f.root, "roadClearance")));
    const float placeClear = float(f.number(f.need(f.root, "placeClearance")));
    const float spacing = float(f.number(f.need(f.root, "spacing")));
    Rng rng{uint64_t(f.number(f.need(f.root, "seed")))};
    // The roads' drawn centre lines, kept coarse for the distance test.
    std::vector<std::pair<std::vector<vec3>, float>> lines;
    for (size_t r = 0; r < roads.size(); ++r)
        lines.push_back({roads.road(int(r)).centreLine(), roads.halfWidth(int(r)) + roadClear});
    std::vector<vec2> placed;
    auto clear = [&](const vec2& p) {
        for (const Footprint& k : keepClear)
            if (glm::length(p - k.at) < k.radius + placeClear) return false;
        for (const auto& [line, reach] : lines)
            if (mesh::distanceToPolylineXZ(line, vec3(p.x, 0, p.y)) < reach) return false;
        // The two per-axis tests spare the square root for trees that are plainly far off.
        for (const vec2& q : placed)
            if (std::fabs(q.x - p.x) < spacing && std::fabs(q.y - p.y) < spacing && glm::length(q - p) < spacing)
                return false;
        return true;
    };
    YAML::Node out(YAML::NodeType::Sequence);
    for (const YAML::Node& kind : f.need(f.root, "kinds")) {
        const std::string name = f.text(f.need(kind, "name"));
        const std::string model = f.text(f.need(kind, "model"));
        const YAML::Node scale = f.need(kind, "scale");
        const float lo = float(f.number(scale[0])), hi = float(f.number(scale[1]));
        const YAML::Node map = f.need(kind, "map");
        const size_t rows = map.size();
        int count = 0;
        for (size_t j = 0; j < rows; ++j) {
            const std::string row = f.text(map[j]);
            for (size_t i = 0; i < row.size(); ++i) {
                const int n = letter(row[i]);
                if (n < 0) f.fail(map[j], std::string("'") + row[i] + "' is not a number of trees (0-9, a-z)");
                // The map's first row lies at the highest z: with 3 rows and a cell of 10, row 0
                // starts 20 above the origin's z and row 2 at it.
                const float x0 = origin.x + float(i) * cell, z0 = origin.z + float(rows - 1 - j) * cell;
                // A crowded cell may end up with fewer trees than asked, without an error: 3 trees
                // get at most 90 tries.
                for (int t = 0, tries = 0; t < n && tries < n * 30; ++tries) {
                    // One draw a statement: a call's arguments run in the compiler's
                    // order (g++ right to left, clang left to right), and the forest
                    // must come out the same from both. z first, as g++ made it.
                    const float dz = float(rng.next()) * cell;
                    const float dx = float(rng.next()) * cell;
                    const vec2 p(x0 + dx, z0 + dz);
                    const float yaw = float(rng.next()) * 360.0f, s = lo + (hi - lo) * float(rng.next());
                    // A rejected candidate has already used its four draws.
                    if (!clear(p)) continue;
                    placed.push_back(p);
                    ++t;
                    YAML::Node tree(YAML::NodeType::Map);
                    tree["name"] = name + std::to_string(++count);
                    tree["position"] = vec({p.x, land.height(p.x, p.y), p.y});
                    tree["rotation"] = vec({0, yaw, 0});
                    YAML::Node mr(YAML::NodeType::Map);
                    mr["mesh"] = "model";
                    mr["model"] = model;
                    mr["size"] = vec({s, s, s});
                    tree["components"]["MeshRenderer"] = mr;
                    const YAML::Node c = placer.colliderFor(model, vec3(s));
                    for (auto it = c.begin(); it != c.end(); ++it) tree["components"][it->first.Scalar()] = it->second;
                    out.push_back(tree);
                }
            }
        }
    }
    return out;
}

}  // namespace ch::content
