/*
 * Builds a Terrain component from the source's `terrain` and `heights` nodes on an Object it owns,
 * and answers height questions from it. Until levelUnder is called the terrain is given no roads,
 * so heights read earlier are those of the land alone. component() doesn't read that terrain back:
 * it writes out the source's own nodes with the road paths added.
 */
#include "Land.h"

#include <cmath>

#include "YamlText.h"

namespace ch::content {

Land::Land(const SourceFile& f) : file_(f) {
    object_ = std::make_unique<Object>("Ground");
    object_->setPosition(f.point(f.need(f.root, "position")));
    terrain_ = object_->add<Terrain>();
    const YAML::Node t = f.need(f.root, "terrain");
    Terrain& g = *terrain_;
    // A key missing from `terrain` leaves the Terrain's own default standing.
    auto num = [&](const char* key, auto& field) {
        if (const YAML::Node v = t[key]) field = decltype(field + 0)(f.number(v));
    };
    if (const YAML::Node v = t["size"]) g.size = vec2(float(f.number(v[0])), float(f.number(v[1])));
    num("resolution", g.resolution);
    num("seed", g.seed);
    num("amplitude", g.amplitude);
    num("featureSize", g.featureSize);
    num("baseHeight", g.baseHeight);
    num("rimHeight", g.rimHeight);
    num("roadMargin", g.roadMargin);
    num("roadBlend", g.roadBlend);
    if (const YAML::Node v = t["flatAreas"])
        for (const YAML::Node& a : v) g.flatAreas.push_back(f.point(a));
    const YAML::Node rows = f.need(f.root, "heights");
    for (const YAML::Node& row : rows) {
        // The rows are run together into one list, so the grid must be square for its shape to be
        // known: 3 rows need 3 values each, 9 in all.
        if (!row.IsSequence() || row.size() != rows.size())
            f.fail(row, "each row of heights has as many values as there are rows (" + std::to_string(rows.size()) + ")");
        for (const YAML::Node& h : row) g.heights.push_back(float(f.number(h)));
    }
}

void Land::levelUnder(const std::vector<Object*>& roads) {
    terrain_->roads.clear();
    for (Object* r : roads) terrain_->roads.push_back(Ref<Object>(r));
}

float Land::lowestUnder(float x, float z, float hx, float hz, float yaw) const {
    // Takes the lowest of nine samples: corners, edge middles and centre. At yaw 90 (c = 0, s = 1)
    // the corner (hx, hz) lands at (+hz, -hx).
    const float c = std::cos(glm::radians(yaw)), s = std::sin(glm::radians(yaw));
    float low = height(x, z);
    for (float i : {-1.0f, 0.0f, 1.0f})
        for (float j : {-1.0f, 0.0f, 1.0f}) {
            const float lx = i * hx, lz = j * hz;
            low = std::min(low, height(x + lx * c + lz * s, z - lx * s + lz * c));
        }
    return low;
}

YAML::Node Land::component(const std::vector<std::string>& roadPaths) const {
    YAML::Node out(YAML::NodeType::Map);
    const YAML::Node t = file_.root["terrain"];
    for (auto it = t.begin(); it != t.end(); ++it) {
        out[it->first.Scalar()] = it->second;
        // The roads go right after rimHeight; without that key they are added once the loop is
        // done.
        if (it->first.Scalar() == "rimHeight") {
            YAML::Node roads(YAML::NodeType::Sequence);
            for (const auto& p : roadPaths) roads.push_back(p);
            out["roads"] = roads;
        }
    }
    if (!out["roads"]) {
        YAML::Node roads(YAML::NodeType::Sequence);
        for (const auto& p : roadPaths) roads.push_back(p);
        out["roads"] = roads;
    }
    YAML::Node all(YAML::NodeType::Sequence);
    for (const YAML::Node& row : file_.root["heights"])
        for (const YAML::Node& h : row) all.push_back(h);
    out["heights"] = all;
    return out;
}

}  // namespace ch::content
