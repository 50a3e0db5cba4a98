#pragma once
// The road network of the source: nodes, and roads through them by way of
// control points. It lays each road on the ground (heights from the land,
// smoothed, meeting at the nodes, held where a level starts), builds the Road
// components the game draws, and answers where a point is on the network,
// which way is the right-hand lane, and how to drive from one place to another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Source.h"
#include "core/Object.h"
#include "core/render/Road.h"

namespace ch {
class Terrain;
}

namespace ch::content {

struct Spot {
    int road = -1;
    float s = 0;  // metres along the road's drawn centre line
};

// A stretch of one road driven from s0 to s1 (either way).
struct Stretch {
    int road;
    float s0, s1;
};

// Fewer points along the same line: none leaves a chord more than `tolerance`
// off the line it replaces, and no two kept points lie more than `maxGap` apart.
std::vector<vec3> simplify(const std::vector<vec3>& line, float tolerance, float maxGap);

class RoadNet {
public:
    void load(const SourceFile& file);
    // Heights from the land without roads; `holds` keep the road surface at
    // their height where a road passes within 3 m of them.
    void layOn(const Terrain& land, const std::vector<vec3>& holds);

    size_t size() const { return roads_.size(); }
    const std::string& name(int r) const { return roads_[size_t(r)].name; }
    const Road& road(int r) const { return *roads_[size_t(r)].road; }
    float halfWidth(int r) const;  // to the outer edge of the shoulder
    // A raised road (a bay on a ramp) keeps its written heights and the ground is not levelled under it.
    bool raised(int r) const { return roads_[size_t(r)].raised; }

    Spot nearest(const vec3& p) const;
    Spot onRoad(const std::string& road, const vec3& p, const SourceFile& f, const YAML::Node& at) const;
    vec3 centre(const Spot& s) const;
    vec3 direction(int road, float s, bool forward) const;
    float length(int road) const;
    // Points of the right-hand lane along the stretch, `step` metres apart.
    std::vector<vec3> lane(const Stretch& st, float step) const;
    float laneOffset(int road) const;

    // Where along the road other roads meet it, metres.
    std::vector<float> junctionsOn(int road) const;
    bool hasNode(const std::string& n) const { return nodes_.count(n) != 0; }
    // The shortest drive from `a` through the nodes `via` to `b`.
    std::vector<Stretch> drive(const Spot& a, const std::vector<std::string>& via, const Spot& b) const;
    // Every node reachable from every other.
    std::vector<std::string> unreachableNodes() const;

    // The roads as the game draws them: cut where they meet, each junction a
    // patch joining the cut ends (see planJunction), a dead end capped.
    void buildJunctions(float kerbRadius);
    struct Piece {
        int road;
        std::string name;
        std::vector<vec3> points;
        std::string startCap = "none", endCap = "none";
        std::unique_ptr<Object> object;
    };
    struct Junction {
        std::string node;
        vec3 at{0};
        std::vector<size_t> pieces;
        std::unique_ptr<Object> object;
    };
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::vector<Junction>& junctions() const { return junctions_; }
    YAML::Node pieceFields(size_t piece) const;

private:
    struct Node {
        vec3 at{0};
        bool pinned = false;  // [x, y, z]: its height as written
        std::string cap = "round";  // how a road ending here without another ends
        float kerb = -1;            // kerb radius of the junction here; < 0: the network's
    };
    struct Ctl {
        std::string node;  // or a plain point
        vec3 at{0};
        bool pinned = false;
    };
    struct RoadDef {
        std::string name;
        YAML::Node fields;  // everything but the path, as written
        float width = 8, shoulder = 1.4f;
        bool raised = false;
        std::vector<Ctl> path;
        std::vector<vec3> points;  // laid control points
        std::unique_ptr<Object> object;
        Road* road = nullptr;
        std::vector<vec3> line;   // drawn centre line
        std::vector<float> arc;   // metres along it at each point
        std::vector<std::pair<float, std::string>> nodesAt;  // by s
    };
    float arcOf(const RoadDef& r, const vec3& p) const;
    vec3 along(const RoadDef& r, float s) const;
    std::vector<Stretch> leg(const Spot& a, const Spot& b) const;
    std::map<std::string, Node> nodes_;
    std::vector<RoadDef> roads_;
    std::vector<Piece> pieces_;
    std::vector<Junction> junctions_;
    std::string file_;
};

}  // namespace ch::content
