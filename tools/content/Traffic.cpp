#include "Traffic.h"

#include <cmath>

#include "YamlText.h"

namespace ch::content {

namespace {
constexpr float kNodeEvery = 34.0f;      // on the straights
constexpr float kCurveTolerance = 0.3f;  // metres a leg between nodes may cut a bend
constexpr float kJunctionClear = 35.0f;  // metres from a junction to where a path may end
constexpr float kEdgeInset = 0.3f;       // metres inside the shoulder's edge
}

float yawOf(const vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

YAML::Node trafficObjects(const SourceFile& f, const YAML::Node& list, const RoadNet& roads,
                          const std::string& scenePath) {
    YAML::Node out(YAML::NodeType::Sequence);
    if (!list) return out;
    for (const YAML::Node& e : list) {
        const std::string name = f.text(f.need(e, "name"));
        const std::string road = f.text(f.need(e, "road"));
        Spot a = roads.onRoad(road, f.point(f.need(e, "from")), f, e["road"]);
        Spot b = roads.onRoad(road, f.point(f.need(e, "to")), f, e["road"]);
        // Vehicles turn round at the ends: never in a junction, where trucks turn.
        for (const float j : roads.junctionsOn(a.road)) {
            const float dir = b.s > a.s ? 1.0f : -1.0f;
            if (std::fabs(a.s - j) < kJunctionClear) a.s = j + dir * kJunctionClear;
            if (std::fabs(b.s - j) < kJunctionClear) b.s = j - dir * kJunctionClear;
        }
        if (std::fabs(b.s - a.s) < kNodeEvery) f.fail(e["to"], "a traffic path needs " + num(kNodeEvery) + " m of road at least");
        std::vector<vec3> lane = simplify(roads.lane(Stretch{a.road, a.s, b.s}, 4.0f), kCurveTolerance, kNodeEvery);
        // The ends, where a vehicle turns round, on the outer edge of its lane's shoulder, so
        // its body swings clear of the other lane.
        for (const auto& [at, i] : {std::pair{a, size_t(0)}, std::pair{b, lane.size() - 1}}) {
            const vec3 d = roads.direction(at.road, at.s, b.s > a.s);
            lane[i] = roads.centre(at) + vec3(d.z, 0, -d.x) * (roads.halfWidth(at.road) - kEdgeInset);
        }
        const std::string path = scenePath + "/" + name;
        YAML::Node p(YAML::NodeType::Map);
        p["name"] = name;
        YAML::Node refs(YAML::NodeType::Sequence), kids(YAML::NodeType::Sequence);
        for (size_t i = 0; i < lane.size(); ++i) {
            // Appended, not "N" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
            std::string nodeName = "N";
            nodeName += std::to_string(i);
            refs.push_back(path + "/" + nodeName);
            YAML::Node n(YAML::NodeType::Map);
            n["name"] = nodeName;
            n["position"] = vec({lane[i].x, lane[i].y, lane[i].z});
            kids.push_back(n);
        }
        p["components"]["TrafficPaths"]["nodes"] = refs;
        p["children"] = kids;
        out.push_back(p);
        const float speed = float(f.number(f.need(e, "speed")));
        const bool fwd = b.s > a.s;
        char letter = 'A';
        for (const YAML::Node& v : f.need(e, "vehicles")) {
            const float behind = v["behind"] ? float(f.number(v["behind"])) : 0.0f;
            const float s = a.s - (fwd ? behind : -behind);
            const vec3 dir = roads.direction(a.road, s, fwd);
            const vec3 at = roads.centre(Spot{a.road, s}) + vec3(dir.z, 0, -dir.x) * roads.laneOffset(a.road);
            YAML::Node car(YAML::NodeType::Map);
            car["prefab"] = f.text(f.need(v, "prefab"));
            car["name"] = v["name"] ? f.text(v["name"]) : name + letter;
            ++letter;
            if (v["active"]) car["active"] = v["active"];
            car["position"] = vec({at.x, at.y, at.z});
            car["rotation"] = vec({0, yawOf(dir), 0});
            YAML::Node t(YAML::NodeType::Map);
            t["path"] = path;
            t["speed"] = numNode(speed);
            t["ReachDistance"] = v["reach"] ? v["reach"] : numNode(4);
            car["components"]["Traffic"] = t;
            if (v["color"]) car["overrides"]["Body"]["components"]["MeshRenderer"]["color"] = quoted(f.text(v["color"]));
            out.push_back(car);
        }
    }
    return out;
}

}  // namespace ch::content
