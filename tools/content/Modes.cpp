/*
 * Turns the levels source into the text of a mode scene. Each route of a level is driven over the
 * road network to the level's finish and becomes points in the right-hand lane; the first route's
 * arrival also turns the finish. Traffic, scenery and props are gathered as YAML around it, and
 * the two finished blocks replace the marker lines of the frame file. The roads must be laid
 * first, since routes read their centre lines, and placing scenery and props adds to the placer's
 * footprints.
 */
#include "Modes.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Traffic.h"
#include "YamlText.h"

namespace ch::content {

namespace {
constexpr float kRouteStep = 4.0f;    // metres between the route's samples before thinning
constexpr float kRouteGap = 12.0f;    // metres between route points at most
// Metres, in xz, that a dropped route point may lie off the line that replaces it.
constexpr float kCurveTolerance = 0.25f;
constexpr float kTurnReach = 7.0f;    // metres before and after a node where a turn's curve begins and ends
// The curve is cut into this many parts, but only the points between its ends are added: the
// stretches' own samples supply both ends.
constexpr int kTurnPoints = 5;
constexpr float kMergeIn = 30.0f;     // metres from the start over which the truck moves into its lane

// Minutes, then seconds padded to two digits: 125 gives 2:05.
std::string clock(int seconds) {
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

YAML::Node text(const std::string& t) {
    YAML::Node n(YAML::NodeType::Map);
    n["components"]["UIText"]["text"] = quoted(t);
    return n;
}

// A route's thinned points, and the flat direction of travel where it ends.
struct Drive {
    std::vector<vec3> points;
    vec3 arrival{0, 0, 1};
};

Drive route(const SourceFile& f, const YAML::Node& r, const RoadNet& roads, const Spot& finish) {
    bool pinned = false;
    const vec3 from = f.point(f.need(r, "from"), &pinned);
    std::vector<std::string> via;
    if (const YAML::Node v = r["via"])
        for (const YAML::Node& n : v) {
            if (!roads.hasNode(f.text(n))) f.fail(n, "no node '" + n.Scalar() + "' in roads.yaml");
            via.push_back(n.Scalar());
        }
    // The written start may lie off the road. It stays the first point of the drive, while the way
    // itself is searched from the nearest place on a road.
    const Spot start = roads.nearest(from);
    const std::vector<Stretch> legs = roads.drive(start, via, finish);
    if (legs.empty()) f.fail(r, "no way along the roads from the start by way of its nodes to the finish");
    // The right-hand lane stretch by stretch; at each turn from one stretch to
    // the next, a curve from kTurnReach before the node to kTurnReach after it,
    // bent toward where the two lanes meet, so it keeps to the asphalt.
    auto lanePoint = [&](const Stretch& st, float s, float merge) {
        // Direction follows the travel, not the road, so a stretch driven backwards gets the other
        // lane. Driving along +z, d is (0, 0, 1) and the offset points to +x. `merge` scales it
        // from 0 on the centre line to 1 in the lane.
        const vec3 d = roads.direction(st.road, s, st.s1 >= st.s0);
        return roads.centre(Spot{st.road, s}) + vec3(d.z, 0, -d.x) * roads.laneOffset(st.road) * merge;
    };
    Drive out;
    out.points.push_back(from);
    float at = 0;
    vec3 prev = from;
    auto add = [&](const vec3& p) {
        // `at` is the distance driven so far in xz, which the merge below depends on, so points
        // after the first must be added through here.
        at += glm::length(vec2(p.x - prev.x, p.z - prev.z));
        prev = p;
        out.points.push_back(p);
    };
    for (size_t k = 0; k < legs.size(); ++k) {
        const Stretch& st = legs[k];
        const float dir = st.s1 >= st.s0 ? 1.0f : -1.0f, len = std::fabs(st.s1 - st.s0);
        // The 45% limit keeps the cuts at both ends from meeting on a short stretch: one of 10 m
        // gives up 4.5 m at each end and keeps 1 m.
        const float from0 = k > 0 ? std::min(kTurnReach, len * 0.45f) : 0.0f;
        const float to0 = k + 1 < legs.size() ? std::min(kTurnReach, len * 0.45f) : 0.0f;
        const float a = st.s0 + dir * from0, b = st.s1 - dir * to0;
        const int n = std::max(1, int(std::ceil(std::fabs(b - a) / kRouteStep)));
        // The first stretch leaves out its sample 0, because the written start already stands for
        // it.
        for (int i = (k == 0 ? 1 : 0); i <= n; ++i) {
            const float sAt = a + (b - a) * float(i) / float(n);
            // After 11 m driven this is (11 + 4) / 30 = 0.5, halfway from the centre line into the
            // lane.
            const float merge = std::clamp((at + kRouteStep) / kMergeIn, 0.0f, 1.0f);
            add(lanePoint(st, sAt, merge));
        }
        if (k + 1 == legs.size()) break;
        const Stretch& nx = legs[k + 1];
        const float nlen = std::fabs(nx.s1 - nx.s0), ndir = nx.s1 >= nx.s0 ? 1.0f : -1.0f;
        const vec3 A = out.points.back();
        const vec3 B = lanePoint(nx, nx.s0 + ndir * std::min(kTurnReach, nlen * 0.45f), 1.0f);
        const vec3 d1 = roads.direction(st.road, st.s1, dir > 0), d2 = roads.direction(nx.road, nx.s0, ndir > 0);
        const vec3 r1(d1.z, 0, -d1.x), r2(d2.z, 0, -d2.x);
        // The cosine of the turn's angle: 1 straight on, 0 for a right angle, -1 for a turn back.
        const float c = glm::dot(r1, r2);
        const vec3 node = roads.centre(Spot{st.road, st.s1});
        // Where the two lanes' lines cross; a turn back on itself has none, so aim past the node.
        vec3 tip = d1 - d2;
        // For a turn back, d1 - d2 is twice d1 and points on past the node. Straight on the
        // difference vanishes and can't be normalized, so d1 stands in.
        tip = glm::length(tip) > 1e-3f ? glm::normalize(tip) : d1;
        // With equal offsets this is the crossing of the two lanes' lines: straight on with 2 m
        // each, the 4 m sum is halved to 2 m. As c nears -1 the division would throw the point far
        // away, so turns of 120 degrees or more use the tip.
        const vec3 C = c > -0.5f ? node + (r1 * roads.laneOffset(st.road) + r2 * roads.laneOffset(nx.road)) / (1.0f + c)
                                 : node + tip * roads.laneOffset(st.road);
        for (int i = 1; i < kTurnPoints; ++i) {
            const float t = float(i) / float(kTurnPoints);
            // A quadratic Bezier from A to B drawn toward C. Only its x and z are used; the height
            // runs straight from A's to B's.
            const vec3 p = (1 - t) * (1 - t) * A + 2 * (1 - t) * t * C + t * t * B;
            add(vec3(p.x, glm::mix(A.y, B.y, t), p.z));
        }
    }
    out.points = simplify(out.points, kCurveTolerance, kRouteGap);
    const Stretch& last = legs.back();
    out.arrival = roads.direction(last.road, last.s1, last.s1 >= last.s0);
    return out;
}

YAML::Node numbers(const std::vector<vec3>& pts) {
    YAML::Node out(YAML::NodeType::Sequence);
    for (const vec3& p : pts) out.push_back(vec({p.x, p.y, p.z}));
    return out;
}
}  // namespace

// Returns only the starts that f.point reports as pinned, those with a height of their own; the
// others have none to hold a road to.
std::vector<vec3> levelStarts(const SourceFile& f) {
    std::vector<vec3> out;
    for (const YAML::Node& l : f.need(f.root, "levels"))
        for (const YAML::Node& r : f.need(l, "routes")) {
            bool pinned = false;
            const vec3 p = f.point(f.need(r, "from"), &pinned);
            if (pinned) out.push_back(p);
        }
    return out;
}

std::string makeMode(const SourceFile& f, const std::string& frameFile, const Land& land, RoadNet& roads,
                    Placer& placer) {
    YamlText traffic;
    {
        YAML::Node root(YAML::NodeType::Map);
        root["name"] = "Traffic";
        root["children"] = trafficObjects(f, f.root["traffic"], roads, "Traffic");
        YAML::Node list(YAML::NodeType::Sequence);
        list.push_back(root);
        traffic.objects(list, 2);
    }
    YAML::Node levels(YAML::NodeType::Sequence);
    for (const YAML::Node& l : f.need(f.root, "levels")) {
        const std::string name = f.text(f.need(l, "name"));
        const std::string scene = "Levels/" + name;
        YAML::Node lv(YAML::NodeType::Map);
        lv["prefab"] = "Level";
        lv["name"] = name;
        YAML::Node trucks(YAML::NodeType::Map);
        for (const char* t : {"OilTanker1", "OilTanker2", "OilTanker3"}) trucks[t] = t;
        // The level's `start` is itself the name of the component that receives the truck names.
        lv["components"][f.text(f.need(l, "start"))] = trucks;
        YAML::Node ov(YAML::NodeType::Map);
        const int seconds = int(f.number(f.need(l, "seconds")));
        ov["Timer"]["components"]["GameTime"]["Seconds"] = seconds;
        // The number runs from the first digit to the end of the name, so Level12 gives 12. The
        // name must hold a digit: without one substr throws std::out_of_range.
        const std::string number = name.substr(name.find_first_of("0123456789"));
        ov["Instructions/Card/Title"] = text("LEVEL " + number);
        ov["Instructions/Card/Heading"] = text(f.text(f.need(l, "heading")));
        ov["Instructions/Card/Task"] = text(f.text(f.need(l, "task")));
        ov["Instructions/Card/Time/Value"] = text(clock(seconds));
        // The finish stands on the road nearest where the designer put it, turned to the arriving truck.
        const YAML::Node fin = f.need(l, "finish");
        const Spot finish = roads.nearest(f.point(f.need(fin, "position")));
        YAML::Node extraRoutes(YAML::NodeType::Sequence);
        vec3 arrival(0, 0, 1);
        bool first = true;
        for (const YAML::Node& r : f.need(l, "routes")) {
            const Drive d = route(f, r, roads, finish);
            YAML::Node rc(YAML::NodeType::Map);
            if (r["cruiseSpeed"]) rc["cruiseSpeed"] = r["cruiseSpeed"];
            rc["points"] = numbers(d.points);
            const std::string rn = f.text(f.need(r, "name"));
            // The first route overrides the Route that the level already has; later ones become
            // children of the level under their own names.
            if (first) {
                if (rn != "Route") f.fail(r["name"], "a level's first route is its 'Route'");
                ov["Route"]["components"]["Route"] = rc;
                arrival = d.arrival;
                first = false;
            } else {
                YAML::Node o(YAML::NodeType::Map);
                o["name"] = rn;
                // Only extra routes get a speed written for them; the first one without a
                // cruiseSpeed writes none.
                if (!r["cruiseSpeed"]) rc["cruiseSpeed"] = 60;
                o["components"]["Route"] = rc;
                extraRoutes.push_back(o);
            }
        }
        // In the arriving truck's lane, so the route keeps to its lane to the end.
        const vec3 fp = roads.centre(finish) + vec3(arrival.z, 0, -arrival.x) * roads.laneOffset(finish.road);
        ov["Finish"]["position"] = vec({fp.x, fp.y, fp.z});
        ov["Finish"]["rotation"] = vec({0, yawOf(arrival), 0});
        if (const YAML::Node c = fin["components"]) ov["Finish/LCTrigger"]["components"] = c;
        // Only x and z count here, as the height is always taken from the land.
        const vec3 stall = f.point(f.need(l, "stall"));
        ov["StallMudPit"]["position"] = vec({stall.x, land.height(stall.x, stall.z), stall.z});
        if (l["traffic"]) ov["Traffic"]["children"] = trafficObjects(f, l["traffic"], roads, scene + "/Traffic");
        YAML::Node scenery = trafficObjects(f, l["sceneryTraffic"], roads, scene + "/Scenery");
        // place() gives an empty list for a missing key, so the scenery needs no test here;
        // `props` is tested so that its override is left out altogether.
        for (const YAML::Node& o : placer.place(f, l["scenery"])) scenery.push_back(o);
        if (scenery.size()) ov["Scenery"]["children"] = scenery;
        if (l["props"]) ov["Level"]["children"] = placer.place(f, l["props"]);
        lv["overrides"] = ov;
        if (extraRoutes.size()) lv["children"] = extraRoutes;
        levels.push_back(lv);
    }
    YamlText lt;
    {
        YAML::Node root(YAML::NodeType::Map);
        root["name"] = "Levels";
        root["children"] = levels;
        YAML::Node list(YAML::NodeType::Sequence);
        list.push_back(root);
        lt.objects(list, 2);
    }
    std::ifstream in(frameFile);
    if (!in) throw SourceError(frameFile + ": cannot be read");
    std::string out, line;
    bool sawTraffic = false, sawLevels = false;
    while (std::getline(in, line)) {
        // The whole line must match, its two leading spaces included. With a trailing space or
        // carriage return it is copied as ordinary text, and if no other line matches, the check
        // after the loop throws.
        if (line == "  # generated: traffic") {
            out += traffic.text();
            sawTraffic = true;
        } else if (line == "  # generated: levels") {
            out += lt.text();
            sawLevels = true;
        } else {
            out += line + "\n";
        }
    }
    if (!sawTraffic || !sawLevels)
        throw SourceError(frameFile + ": needs the lines '  # generated: traffic' and '  # generated: levels'");
    return out;
}

}  // namespace ch::content
