/*
 * Reads the road map, lays its roads on the land, finds ways along them and cuts them into pieces
 * between junctions. The order of calls matters: load fills nodes_ and roads_, layOn gives each
 * road its centre line, arc lengths and the places of its nodes, and the searches and
 * buildJunctions read those. A place is a Spot, a road's index with metres along its centre line;
 * a Stretch joins two such places on one road and is driven backwards when s1 is below s0. Arc
 * lengths are measured in xz, so a slope adds nothing to them.
 */
#include "RoadNet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <set>

#include "YamlText.h"
#include "core/mesh/MeshData.h"
#include "core/render/RoadJunction.h"
#include "core/render/RoadNetwork.h"
#include "core/render/Terrain.h"

namespace ch::content {

namespace {
constexpr float kSmoothStep = 2.5f;   // as the Road draws its corners
constexpr float kGradeWindow = 30.0f; // metres either side averaged into the road's grade
constexpr float kPointEvery = 30.0f;  // metres between the laid control points, at most
constexpr float kNodeReach = 10.0f;   // metres of land around a node that set its height
// Metres from a road's line within which a held height takes effect on that road.
constexpr float kHoldReach = 3.0f;

float flatDistance(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }

// The running length at each point: points 3 and then 4 m apart give 0, 3, 7. The values never
// fall, which the binary searches over them need.
std::vector<float> arcs(const std::vector<vec3>& line) {
    std::vector<float> s(line.size(), 0.0f);
    for (size_t i = 1; i < line.size(); ++i) s[i] = s[i - 1] + flatDistance(line[i - 1], line[i]);
    return s;
}

// The point of the line nearest p (in xz): its index before and the fraction.
float nearestArc(const std::vector<vec3>& line, const std::vector<float>& arc, const vec3& p, float* dist) {
    // A line of fewer than two points gives 0, with the largest float as its distance. Of equally
    // near places the first along the line wins.
    float best = std::numeric_limits<float>::max(), bestS = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), q(p.x, p.z);
        const vec2 d = b - a;
        const float len2 = glm::dot(d, d);
        // Clamped so that the nearest place stays within the segment; a segment of no length
        // counts as its first point.
        const float t = len2 > 0 ? std::clamp(glm::dot(q - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        const float dd = glm::length(q - (a + d * t));
        if (dd < best) {
            best = dd;
            bestS = arc[i] + t * (arc[i + 1] - arc[i]);
        }
    }
    if (dist) *dist = best;
    return bestS;
}
}  // namespace

// Works greedily: from each kept point it stretches a chord over as many points as stay within
// `tolerance` of it and `maxGap` in length. On a straight line with points every 4 m and a gap of
// 12, it keeps those at 0, 12 and 24. Both ends of the line are kept. Only xz is compared, so a
// hump in height alone doesn't keep a point.
std::vector<vec3> simplify(const std::vector<vec3>& line, float tolerance, float maxGap) {
    if (line.size() < 3) return line;
    std::vector<vec3> out{line.front()};
    size_t from = 0;
    while (from + 1 < line.size()) {
        // Reach as far as the chord stays on the line.
        size_t to = from + 1;
        for (size_t k = from + 2; k < line.size(); ++k) {
            if (flatDistance(line[from], line[k]) > maxGap) break;
            bool fits = true;
            for (size_t m = from + 1; m < k && fits; ++m) {
                const vec2 a(line[from].x, line[from].z), b(line[k].x, line[k].z), q(line[m].x, line[m].z);
                const vec2 d = b - a;
                const float len2 = glm::dot(d, d);
                const float t = len2 > 0 ? std::clamp(glm::dot(q - a, d) / len2, 0.0f, 1.0f) : 0.0f;
                fits = glm::length(q - (a + d * t)) <= tolerance;
            }
            if (!fits) break;
            to = k;
        }
        out.push_back(line[to]);
        from = to;
    }
    return out;
}

// Reads nodes before roads, because a path may name a node only once it is known. Nothing is laid
// here: heights and centre lines come with layOn.
void RoadNet::load(const SourceFile& f) {
    file_ = f.path;
    const YAML::Node nodes = f.need(f.root, "nodes");
    if (!nodes.IsMap()) f.fail(nodes, "'nodes' must be a map of name to [x, z]");
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        const std::string n = f.text(it->first);
        if (nodes_.count(n)) f.fail(it->first, "node '" + n + "' named twice");
        Node node;
        // [x, z], or { at: [x, z], cap: barrier } for a dead end with a barrier across it.
        const YAML::Node at = it->second.IsMap() ? f.need(it->second, "at") : it->second;
        // A pinned node brings its own height, which layOn uses in place of the land's.
        node.at = f.point(at, &node.pinned);
        if (it->second.IsMap() && it->second["cap"]) {
            node.cap = f.text(it->second["cap"]);
            if (node.cap != "round" && node.cap != "barrier" && node.cap != "none")
                f.fail(it->second["cap"], "a dead end's cap is round, barrier or none, not \"" + node.cap + "\"");
        }
        if (it->second.IsMap() && it->second["kerb"]) node.kerb = float(f.number(it->second["kerb"]));
        nodes_[n] = node;
    }
    const YAML::Node roads = f.need(f.root, "roads");
    if (!roads.IsSequence()) f.fail(roads, "'roads' must be a list");
    std::set<std::string> names;
    for (const YAML::Node& r : roads) {
        RoadDef d;
        d.name = f.text(f.need(r, "name"));
        if (!names.insert(d.name).second) f.fail(r["name"], "road '" + d.name + "' named twice");
        d.fields = YAML::Node(YAML::NodeType::Map);
        // The remaining keys are kept as written and come out again on each piece through
        // pieceFields. Width and shoulder are kept there too, and also read below for the
        // geometry.
        for (auto it = r.begin(); it != r.end(); ++it) {
            const std::string k = it->first.Scalar();
            if (k == "name" || k == "path" || k == "raised") continue;
            if (k == "points") f.fail(it->first, "a road's points are laid by the generator: give its 'path'");
            d.fields[k] = it->second;
        }
        if (r["raised"]) d.raised = r["raised"].as<bool>(false);
        if (r["width"]) d.width = float(f.number(r["width"]));
        if (r["shoulderWidth"]) d.shoulder = float(f.number(r["shoulderWidth"]));
        const YAML::Node path = f.need(r, "path");
        if (!path.IsSequence() || path.size() < 2) f.fail(path, "a road's path needs two places at least");
        for (const YAML::Node& p : path) {
            Ctl c;
            // A plain word names a node; a list of numbers is a bend belonging to this road alone.
            if (p.IsScalar()) {
                c.node = p.Scalar();
                if (!nodes_.count(c.node)) f.fail(p, "no node '" + c.node + "'");
                c.at = nodes_[c.node].at;
            } else {
                c.at = f.point(p, &c.pinned);
            }
            d.path.push_back(c);
        }
        // Roads connect only through shared nodes. Nodes at both ends also give layOn at least two
        // height anchors, and its height() reads the first and last without checking that there
        // are some.
        if (d.path.front().node.empty() || d.path.back().node.empty())
            f.fail(path, "road '" + d.name + "' must begin and end at a node");
        roads_.push_back(std::move(d));
    }
}

// Each road goes through the same steps: smooth the path, average the land's height along it, bend
// that to the fixed heights, pick control points, and let a Road object make the final centre
// line. Node heights are settled first so that roads sharing a node meet at one height.
void RoadNet::layOn(const Terrain& land, const std::vector<vec3>& holds) {
    // One height per node, from the land round it, shared by every road there.
    std::map<std::string, float> nodeHeight;
    for (auto& [name, n] : nodes_) {
        if (n.pinned) {
            nodeHeight[name] = n.at.y;
            continue;
        }
        float sum = 0;
        int count = 0;
        // One sample at the node and eight each on circles of 5 and 10 m, 17 of equal weight, so
        // one bump doesn't decide the height.
        for (int ring = 0; ring <= 2; ++ring)
            for (int k = 0; k < (ring ? 8 : 1); ++k) {
                const float a = float(k) * 0.785398f, r = kNodeReach * float(ring) * 0.5f;
                sum += land.heightAt(n.at.x + r * std::cos(a), n.at.z + r * std::sin(a));
                ++count;
            }
        nodeHeight[name] = sum / float(count);
    }
    for (RoadDef& d : roads_) {
        std::vector<vec3> ctl;
        for (const Ctl& c : d.path) ctl.push_back(vec3(c.at.x, 0.0f, c.at.z));
        const std::vector<vec3> dense = mesh::smoothPolyline(ctl, kSmoothStep);
        const std::vector<float> s = arcs(dense);
        // The land's profile, averaged into a grade a tanker can climb.
        std::vector<float> raw(dense.size()), grade(dense.size());
        for (size_t i = 0; i < dense.size(); ++i) raw[i] = land.heightAt(dense[i].x, dense[i].z);
        // `lo` and `hi` only move forward, keeping the samples within 30 m on either side of i.
        // Near the road's ends the window is cut short: at its start it covers only the first 30 m
        // ahead.
        for (size_t i = 0, lo = 0, hi = 0; i < dense.size(); ++i) {
            while (s[i] - s[lo] > kGradeWindow) ++lo;
            while (hi + 1 < dense.size() && s[hi + 1] - s[i] <= kGradeWindow) ++hi;
            float sum = 0;
            for (size_t k = lo; k <= hi; ++k) sum += raw[k];
            grade[i] = sum / float(hi - lo + 1);
        }
        // Where the height is set: nodes, pinned points, and the levels' starts.
        std::vector<std::pair<float, float>> anchors;  // s, height
        for (const Ctl& c : d.path) {
            if (c.node.empty() && !c.pinned) continue;
            const float at = nearestArc(dense, s, c.at, nullptr);
            anchors.push_back({at, c.node.empty() ? c.at.y : nodeHeight[c.node]});
        }
        for (const vec3& h : holds) {
            float dist = 0;
            // A held height farther off than kHoldReach leaves this road alone.
            const float at = nearestArc(dense, s, h, &dist);
            if (dist <= kHoldReach) anchors.push_back({at, h.y});
        }
        // height() looks for the neighbouring anchors in order along the road, so they must be
        // sorted by s.
        std::sort(anchors.begin(), anchors.end());
        auto height = [&](size_t i) {
            // The grade, bent linearly between anchors to meet each one.
            auto corr = [&](size_t a) {
                // How far the averaged grade misses the anchor: an anchor at 12 where the grade is
                // 10 gives +2. If the next anchor needs 0, a point midway between them is raised
                // by 1. The min keeps a search that runs past the last point within the list.
                const size_t k = size_t(std::lower_bound(s.begin(), s.end(), anchors[a].first) - s.begin());
                return anchors[a].second - grade[std::min(k, grade.size() - 1)];
            };
            // Outside the outermost anchors the correction stays that of the nearest one. These
            // two returns also ensure that the search below finds an anchor ahead of s[i].
            if (s[i] <= anchors.front().first) return grade[i] + corr(0);
            if (s[i] >= anchors.back().first) return grade[i] + corr(anchors.size() - 1);
            size_t a = 0;
            while (anchors[a + 1].first < s[i]) ++a;
            const float span = anchors[a + 1].first - anchors[a].first;
            // Two anchors can share one place, such as a held start on a node; their span is 0 and
            // must not be divided by.
            const float t = span > 0 ? (s[i] - anchors[a].first) / span : 0;
            return grade[i] + corr(a) + (corr(a + 1) - corr(a)) * t;
        };
        // Keep every control point, and more on long stretches so the road follows the land.
        std::vector<size_t> keep;
        for (const Ctl& c : d.path) {
            float dist = 0;
            const float at = nearestArc(dense, s, c.at, &dist);
            // The centimetre of slack keeps rounding from skipping the dense point that lies on
            // the control point and taking the one after it.
            keep.push_back(size_t(std::lower_bound(s.begin(), s.end(), at - 0.01f) - s.begin()));
        }
        // The road must reach both its end nodes, whatever index the search gave.
        keep.front() = 0;
        keep.back() = dense.size() - 1;
        d.points.clear();
        for (size_t k = 0; k + 1 < keep.size(); ++k) {
            const size_t a = keep[k], b = keep[k + 1];
            // A stretch of 70 m gets floor(70 / 30) = 2 extra points, aimed at 23.3 and 46.7 m.
            const int extra = int(std::floor((s[b] - s[a]) / kPointEvery));
            d.points.push_back(vec3(dense[a].x, height(a), dense[a].z));
            for (int e = 1; e <= extra; ++e) {
                const float want = s[a] + (s[b] - s[a]) * float(e) / float(extra + 1);
                const size_t i = size_t(std::lower_bound(s.begin(), s.end(), want) - s.begin());
                // An index that falls on either end of the stretch is skipped, since those points
                // are laid anyway.
                if (i > a && i < b) d.points.push_back(vec3(dense[i].x, height(i), dense[i].z));
            }
        }
        d.points.push_back(vec3(dense.back().x, height(dense.size() - 1), dense.back().z));
        for (size_t k = 0; k < d.path.size(); ++k)  // nodes sit where written
            if (!d.path[k].node.empty()) {
                const vec3 n = nodes_[d.path[k].node].at;
                for (vec3& p : d.points)
                    if (flatDistance(p, n) < 0.5f) p = vec3(n.x, p.y, n.z);
            }
        d.object = std::make_unique<Object>(d.name);
        d.road = d.object->add<Road>();
        d.road->points = d.points;
        d.road->width = d.width;
        d.road->shoulderWidth = d.shoulder;
        // From here on the Road's own line counts, not `dense`, so places and lengths match the
        // road as it is drawn.
        d.line = d.road->centreLine();
        d.arc = arcs(d.line);
        d.nodesAt.clear();
        for (const Ctl& c : d.path)
            if (!c.node.empty()) d.nodesAt.push_back({arcOf(d, nodes_[c.node].at), c.node});
        // leg() takes neighbours in this list as neighbours along the road, so it has to be in
        // order of arc length.
        std::sort(d.nodesAt.begin(), d.nodesAt.end());
    }
}

// From the centre line to the outer edge of the shoulder; a negative shoulder counts as none.
float RoadNet::halfWidth(int r) const {
    const RoadDef& d = roads_[size_t(r)];
    return d.width * 0.5f + std::max(d.shoulder, 0.0f);
}

// The middle of one of two lanes: 2 m from the centre line on a road 8 m wide.
float RoadNet::laneOffset(int r) const { return roads_[size_t(r)].width * 0.25f; }

float RoadNet::arcOf(const RoadDef& r, const vec3& p) const { return nearestArc(r.line, r.arc, p, nullptr); }

vec3 RoadNet::along(const RoadDef& r, float s) const {
    // Places beyond an end answer with the end itself; direction() relies on this when it looks 2
    // m past it. The road must have been laid, as an empty arc list has no last value.
    s = std::clamp(s, 0.0f, r.arc.back());
    // The first point beyond s, so that s lies between i - 1 and i. At the very end there is none,
    // and the last point is returned.
    size_t i = size_t(std::upper_bound(r.arc.begin(), r.arc.end(), s) - r.arc.begin());
    if (i == 0) return r.line.front();
    if (i >= r.line.size()) return r.line.back();
    const float span = r.arc[i] - r.arc[i - 1];
    return glm::mix(r.line[i - 1], r.line[i], span > 0 ? (s - r.arc[i - 1]) / span : 0.0f);
}

// Tries each road's whole line; of equally near roads the one listed first wins. Without roads it
// returns a Spot that was never set.
Spot RoadNet::nearest(const vec3& p) const {
    Spot best;
    float bestD = std::numeric_limits<float>::max();
    for (size_t r = 0; r < roads_.size(); ++r) {
        float d = 0;
        const float s = nearestArc(roads_[r].line, roads_[r].arc, p, &d);
        if (d < bestD) {
            bestD = d;
            best = Spot{int(r), s};
        }
    }
    return best;
}

// `at` only tells f.fail which part of the source to blame for an unknown name.
Spot RoadNet::onRoad(const std::string& road, const vec3& p, const SourceFile& f, const YAML::Node& at) const {
    for (size_t r = 0; r < roads_.size(); ++r)
        if (roads_[r].name == road) return Spot{int(r), arcOf(roads_[r], p)};
    f.fail(at, "no road '" + road + "'");
}

vec3 RoadNet::centre(const Spot& s) const { return along(roads_[size_t(s.road)], s.s); }

float RoadNet::length(int r) const { return roads_[size_t(r)].arc.back(); }

vec3 RoadNet::direction(int r, float s, bool forward) const {
    const RoadDef& d = roads_[size_t(r)];
    // Looking 2 m to either side evens out the corners of the line. At a road's end one side falls
    // on the end itself, which leaves the direction as it is.
    const vec3 a = along(d, s - 2.0f), b = along(d, s + 2.0f);
    vec3 dir = b - a;
    dir.y = 0;
    // Too short a piece of road has no direction to normalize, so +z is used.
    if (glm::length(dir) < 1e-4f) dir = vec3(0, 0, 1);
    dir = glm::normalize(dir);
    return forward ? dir : -dir;
}

std::vector<vec3> RoadNet::lane(const Stretch& st, float step) const {
    const bool fwd = st.s1 >= st.s0;
    const float len = std::fabs(st.s1 - st.s0);
    // The step is shortened to fit: 10 m at a step of 4 gives 3 parts of 3.33 m, with both ends
    // included. `step` must be above zero.
    const int n = std::max(1, int(std::ceil(len / step)));
    std::vector<vec3> out;
    for (int i = 0; i <= n; ++i) {
        const float s = st.s0 + (st.s1 - st.s0) * float(i) / float(n);
        const vec3 d = direction(st.road, s, fwd);
        const vec3 right(d.z, 0.0f, -d.x);
        out.push_back(centre(Spot{st.road, s}) + right * laneOffset(st.road));
    }
    return out;
}

// Returns the shortest way by length as stretches in driving order, or an empty list if there is
// none. The graph is built afresh on each call, with an edge both ways between neighbouring nodes
// of a road.
std::vector<Stretch> RoadNet::leg(const Spot& a, const Spot& b) const {
    // Dijkstra over the nodes, with a and b joined to the nodes either side of them.
    using Edge = std::pair<std::string, Stretch>;
    std::map<std::string, std::vector<Edge>> out;
    for (size_t r = 0; r < roads_.size(); ++r) {
        const auto& at = roads_[r].nodesAt;
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            out[at[k].second].push_back({at[k + 1].second, Stretch{int(r), at[k].first, at[k + 1].first}});
            out[at[k + 1].second].push_back({at[k].second, Stretch{int(r), at[k + 1].first, at[k].first}});
        }
    }
    auto joins = [&](const Spot& sp, const std::string& self, bool from) {
        const auto& at = roads_[size_t(sp.road)].nodesAt;
        for (size_t k = 0; k < at.size(); ++k) {
            // Picks the last node at or before the spot and the first one after it: with nodes at
            // 0, 50 and 120, a spot at 60 joins 50 and 120. A spot exactly on a node joins it by a
            // stretch of no length.
            const bool before = at[k].first <= sp.s && (k + 1 == at.size() || at[k + 1].first > sp.s);
            const bool after = at[k].first > sp.s && (k == 0 || at[k - 1].first <= sp.s);
            if (!before && !after) continue;
            // Edges only leave the start and only enter the goal, so no way runs through either of
            // them.
            if (from)
                out[self].push_back({at[k].second, Stretch{sp.road, sp.s, at[k].first}});
            else
                out[at[k].second].push_back({self, Stretch{sp.road, at[k].first, sp.s}});
        }
    };
    joins(a, "@a", true);
    joins(b, "@b", false);
    // Without this, going from 60 to 80 between nodes at 50 and 120 would mean driving back to 50
    // first, 40 m instead of 20.
    if (a.road == b.road) out["@a"].push_back({"@b", Stretch{a.road, a.s, b.s}});
    std::map<std::string, float> dist;
    std::map<std::string, Edge> prev;
    using Q = std::pair<float, std::string>;
    std::priority_queue<Q, std::vector<Q>, std::greater<>> q;
    dist["@a"] = 0;
    q.push({0, "@a"});
    while (!q.empty()) {
        auto [d, n] = q.top();
        q.pop();
        // A node is queued again when a shorter way to it turns up, so an older, longer entry is
        // passed over here.
        if (d > dist[n]) continue;
        // Entries come out shortest first, so the goal's distance is final once it is taken from
        // the queue.
        if (n == "@b") break;
        for (const auto& [m, st] : out[n]) {
            const float nd = d + std::fabs(st.s1 - st.s0);
            if (!dist.count(m) || nd < dist[m]) {
                dist[m] = nd;
                prev[m] = {n, st};
                q.push({nd, m});
            }
        }
    }
    if (!dist.count("@b")) return {};
    std::vector<Stretch> path;
    // Each node remembers the node before it and the stretch that led to it, so the way is read
    // from the goal back and then turned round.
    for (std::string n = "@b"; n != "@a"; n = prev[n].first) path.push_back(prev[n].second);
    std::reverse(path.begin(), path.end());
    return path;
}

// Joins the shortest leg from each stop to the next, with the nodes visited in the order given.
// Each name in `via` must be a node that some road passes, because leg() uses the Spot's road as
// an index.
std::vector<Stretch> RoadNet::drive(const Spot& a, const std::vector<std::string>& via, const Spot& b) const {
    std::vector<Spot> stops{a};
    for (const std::string& n : via) {
        // A node on several roads is one place: the first road through it will do.
        Spot s;
        for (size_t r = 0; r < roads_.size(); ++r)
            for (const auto& [at, name] : roads_[r].nodesAt)
                if (name == n && s.road < 0) s = Spot{int(r), at};
        stops.push_back(s);
    }
    stops.push_back(b);
    std::vector<Stretch> all;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        std::vector<Stretch> l = leg(stops[i], stops[i + 1]);
        // No way between two different stops makes the whole drive empty, so a caller never gets
        // half a drive.
        if (l.empty() && !(stops[i].road == stops[i + 1].road && stops[i].s == stops[i + 1].s)) return {};
        // Stretches of a centimetre or less come from stops that lie on a node; they have no
        // travel direction of their own and would count as turns.
        for (const Stretch& st : l)
            if (std::fabs(st.s1 - st.s0) > 0.01f) all.push_back(st);
    }
    return all;
}

// Works in three passes: gather the arms that leave each node, have planJunction say how far from
// the node each arm's ribbon must end, then cut the roads there and tie the pieces to their
// junctions. It reads the laid centre lines, so layOn comes first.
void RoadNet::buildJunctions(float kerbRadius) {
    constexpr float kArmLook = 80.0f;  // metres of each road the junction plan looks along
    constexpr float kPieceStep = 10.0f;
    struct Arm {
        int road;
        float s;
        bool forward;
    };
    std::map<std::string, std::vector<Arm>> arms;
    for (size_t r = 0; r < roads_.size(); ++r) {
        const RoadDef& d = roads_[r];
        for (const auto& [s, n] : d.nodesAt) {
            // A road passing through gives the node two arms, one that ends there gives one. A
            // side road meeting a through road therefore makes three.
            if (s > 0.5f) arms[n].push_back({int(r), s, false});
            if (s < d.arc.back() - 0.5f) arms[n].push_back({int(r), s, true});
        }
    }
    // Each road's junctions: where along it, and how far back its ribbon ends on either side.
    struct Cut {
        float s, back = 0, ahead = 0;
    };
    std::vector<std::vector<Cut>> cuts(roads_.size());
    std::vector<std::pair<std::string, std::vector<Arm>>> meeting;
    for (const auto& [node, list] : arms) {
        // Dead ends, and two roads meeting end to end, are no junction, and their ribbons run
        // right up to the node.
        if (list.size() < 3) continue;
        std::vector<NodeRoad> in;
        for (const Arm& a : list) {
            const RoadDef& d = roads_[size_t(a.road)];
            NodeRoad nr;
            nr.width = d.width;
            nr.shoulderWidth = std::max(d.shoulder, 0.0f);
            for (float t = 0; t <= kArmLook; t += kSmoothStep) {
                // Sampled outward from the node, so each line begins at the junction; it stops
                // early where the road ends within 80 m.
                const float s = a.forward ? a.s + t : a.s - t;
                if (s < -0.01f || s > d.arc.back() + 0.01f) break;
                nr.line.push_back(along(d, s));
            }
            in.push_back(nr);
        }
        // A node's own kerb radius wins, zero included; a negative one means the common radius
        // applies.
        const float kerb = nodes_[node].kerb >= 0 ? nodes_[node].kerb : kerbRadius;
        const JunctionPlan plan = planJunction(in, kerb, Road::kShoulderDrop);
        for (size_t k = 0; k < list.size(); ++k) {
            auto& rc = cuts[size_t(list[k].road)];
            // Both arms of a through road share one Cut: `back` holds the setback on the side of
            // the road's start, `ahead` the one toward its end.
            auto it = std::find_if(rc.begin(), rc.end(), [&](const Cut& c) { return std::fabs(c.s - list[k].s) < 0.01f; });
            if (it == rc.end()) {
                rc.push_back(Cut{list[k].s});
                it = rc.end() - 1;
            }
            (list[k].forward ? it->ahead : it->back) = plan.setbacks[k];
        }
        meeting.push_back({node, list});
    }
    pieces_.clear();
    junctions_.clear();
    for (size_t r = 0; r < roads_.size(); ++r) {
        const RoadDef& d = roads_[r];
        const float len = d.arc.back();
        auto& rc = cuts[r];
        std::sort(rc.begin(), rc.end(), [](const Cut& x, const Cut& y) { return x.s < y.s; });
        std::vector<std::pair<float, float>> spans;
        float start = 0;
        // `start` is where the next piece may begin. A 200 m road with a junction at 80, set back
        // 10 and ahead 12, gives the pieces 0 to 70 and 92 to 200. What is left between two
        // junctions gives no piece if it is half a metre or less.
        for (const Cut& c : rc) {
            if (c.s > 0.5f && c.s - c.back - start > 0.5f) spans.push_back({start, c.s - c.back});
            // A junction at the road's far end moves `start` to the end, so no last piece is added
            // after it.
            start = c.s < len - 0.5f ? c.s + c.ahead : len;
        }
        if (len - start > 0.5f) spans.push_back({start, len});
        for (size_t i = 0; i < spans.size(); ++i) {
            Piece p;
            p.road = int(r);
            // A road left in one piece keeps its name; in two pieces Main becomes Main1 and Main2.
            p.name = spans.size() == 1 ? d.name : d.name + std::to_string(i + 1);
            const auto [a, b] = spans[i];
            // Points at most 10 m apart, with the first and last exactly on the cuts.
            const int n = std::max(1, int(std::ceil((b - a) / kPieceStep)));
            for (int j = 0; j <= n; ++j) p.points.push_back(along(d, a + (b - a) * float(j) / float(n)));
            auto capAt = [&](float s) {
                // Only a node with a single arm, a dead end, gives its cap; an end cut back for a
                // junction gets "none".
                for (const auto& [ns, name] : d.nodesAt)
                    if (std::fabs(ns - s) < 0.5f && arms[name].size() == 1) return nodes_[name].cap;
                return std::string("none");
            };
            p.startCap = capAt(a);
            p.endCap = capAt(b);
            p.object = std::make_unique<Object>(p.name);
            Road* road = p.object->add<Road>();
            road->points = p.points;
            road->width = d.width;
            road->shoulderWidth = d.shoulder;
            road->startCap = p.startCap;
            road->endCap = p.endCap;
            pieces_.push_back(std::move(p));
        }
    }
    for (const auto& [node, list] : meeting) {
        Junction j;
        j.node = node;
        float y = 0;
        for (const Arm& a : list) {
            // The piece whose end lies nearest this node on that side.
            const RoadDef& d = roads_[size_t(a.road)];
            size_t best = pieces_.size();
            float bestD = 1e9f;
            for (size_t i = 0; i < pieces_.size(); ++i) {
                if (pieces_[i].road != a.road) continue;
                for (const vec3& e : {pieces_[i].points.front(), pieces_[i].points.back()}) {
                    const float dd = flatDistance(e, along(d, a.s));
                    const float se = arcOf(d, e);
                    // An arm going forward accepts only piece ends beyond the node, the other arm
                    // only those not beyond it. The nearest of them is the end that borders this
                    // junction.
                    if ((se > a.s) == a.forward && dd < bestD) {
                        bestD = dd;
                        best = i;
                    }
                }
            }
            // An arm with no piece on its side adds nothing to the junction.
            if (best < pieces_.size()) j.pieces.push_back(best);
            y += along(d, a.s).y;
        }
        j.at = nodes_[node].at;
        // The junction sits at the node's x and z, at the mean height of its arms' centre lines.
        j.at.y = y / float(list.size());
        j.object = std::make_unique<Object>(node);
        j.object->setPosition(j.at);
        auto* rj = j.object->add<RoadJunction>();
        // pieces_ owns these objects and is complete by now; clearing it, as the next build does,
        // ends them, so junctions_ is cleared along with it.
        for (size_t i : j.pieces) rj->roads.push_back(Ref<Object>(pieces_[i].object.get()));
        junctions_.push_back(std::move(j));
    }
}

// The source's fields go in first, so the piece's own caps and points replace values of the same
// name. A cap of "none" isn't written.
YAML::Node RoadNet::pieceFields(size_t i) const {
    const Piece& p = pieces_[i];
    const RoadDef& d = roads_[size_t(p.road)];
    YAML::Node out(YAML::NodeType::Map);
    for (auto it = d.fields.begin(); it != d.fields.end(); ++it) out[it->first.Scalar()] = it->second;
    if (p.startCap != "none") out["startCap"] = p.startCap;
    if (p.endCap != "none") out["endCap"] = p.endCap;
    YAML::Node pts(YAML::NodeType::Sequence);
    for (const vec3& q : p.points) pts.push_back(vec({q.x, q.y, q.z}));
    out["points"] = pts;
    return out;
}

// Gives the arc lengths, in rising order, of this road's nodes that occur more than once over all
// roads. Two roads meeting end to end count here, though buildJunctions plans no junction for
// them.
std::vector<float> RoadNet::junctionsOn(int road) const {
    std::map<std::string, int> roadsAt;
    for (const RoadDef& r : roads_)
        for (const auto& [s, n] : r.nodesAt) ++roadsAt[n];
    std::vector<float> out;
    for (const auto& [s, n] : roads_[size_t(road)].nodesAt)
        if (roadsAt[n] > 1) out.push_back(s);
    return out;
}

// Spreads out from the first node in nodes_ over neighbours along the roads and returns the nodes
// it never met, including those no road passes. An empty result means the network is connected. It
// needs at least one node, and the roads already laid.
std::vector<std::string> RoadNet::unreachableNodes() const {
    std::map<std::string, std::set<std::string>> next;
    for (const RoadDef& r : roads_)
        for (size_t k = 0; k + 1 < r.nodesAt.size(); ++k) {
            next[r.nodesAt[k].second].insert(r.nodesAt[k + 1].second);
            next[r.nodesAt[k + 1].second].insert(r.nodesAt[k].second);
        }
    std::set<std::string> seen;
    std::vector<std::string> todo{nodes_.begin()->first};
    while (!todo.empty()) {
        const std::string n = todo.back();
        todo.pop_back();
        // A node can be queued by several neighbours; only its first visit goes on, which also
        // ends the walk on loops.
        if (!seen.insert(n).second) continue;
        for (const auto& m : next[n]) todo.push_back(m);
    }
    std::vector<std::string> out;
    for (const auto& [n, _] : nodes_)
        if (!seen.count(n)) out.push_back(n);
    return out;
}

}  // namespace ch::content
