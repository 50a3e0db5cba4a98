#include "core/render/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ch {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kKerbSteps = 10;
// Room left between neighbouring shoulders' feet.
constexpr float kShoulderGap = 0.25f;

float cross2(const vec3& a, const vec3& b) { return a.x * b.z - a.z * b.x; }

vec3 level(const vec3& d) {
    vec3 f(d.x, 0.0f, d.z);
    const float l = glm::length(f);
    return l > 1e-6f ? f / l : vec3(1, 0, 0);
}

// Left of a level direction, as seen looking along it (Road's right is perpRight).
vec3 leftOf(const vec3& d) { return vec3(-d.z, 0.0f, d.x); }

// p + u s = q + v t in xz; false when (nearly) parallel.
bool meet(const vec3& p, const vec3& u, const vec3& q, const vec3& v, float& s, float& t) {
    const float den = cross2(u, v);
    if (std::abs(den) < 1e-4f) return false;
    s = cross2(q - p, v) / den;
    t = cross2(q - p, u) / den;
    return true;
}

// The angle from a to b turning toward a's left, in [0, 2 pi).
float turn(const vec3& a, const vec3& b) {
    float g = std::atan2(cross2(a, b), glm::dot(vec3(a.x, 0, a.z), vec3(b.x, 0, b.z)));
    if (g < 0) g += 2.0f * kPi;
    return g;
}

// Arms round the node, each followed by the one to its left.
std::vector<size_t> roundOrder(const std::vector<vec3>& dirs) {
    std::vector<size_t> order(dirs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::atan2(dirs[a].z, dirs[a].x) < std::atan2(dirs[b].z, dirs[b].x);
    });
    return order;
}

void pointOn(const std::vector<vec3>& line, float distance, vec3& at, vec3& dir) {
    dir = line.size() >= 2 ? level(line[1] - line[0]) : vec3(1, 0, 0);
    at = line.empty() ? vec3(0) : line[0];
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const float len = glm::length(line[i + 1] - line[i]);
        if (len < 1e-6f) continue;
        dir = level(line[i + 1] - line[i]);
        if (distance <= len || i + 2 == line.size()) {
            at = line[i] + (line[i + 1] - line[i]) * std::min(distance / len, 1.0f);
            return;
        }
        distance -= len;
    }
}

vec3 bezier(const vec3& a, const vec3& c, const vec3& b, float u) {
    return (1 - u) * (1 - u) * a + 2 * u * (1 - u) * c + u * u * b;
}

// The edge from the left corner of arm a to the right corner of arm b:
// a curve tangent to both edges where they can meet ahead of the corners,
// else straight. `n` points, both ends included.
std::vector<vec3> kerb(const vec3& a, const vec3& da, const vec3& b, const vec3& db, bool curved) {
    std::vector<vec3> out;
    float s = 0, t = 0;
    const float reach = 4.0f * (glm::length(vec3(b.x - a.x, 0, b.z - a.z)) + 1.0f);
    if (curved && meet(a, -da, b, -db, s, t) && s > 0.01f && t > 0.01f && s < reach && t < reach) {
        vec3 c = a - da * s;
        c.y = 0.5f * (a.y + b.y);
        for (int i = 0; i <= kKerbSteps; ++i) out.push_back(bezier(a, c, b, float(i) / float(kKerbSteps)));
        out.front() = a;
        out.back() = b;
    } else {
        out = {a, b};
    }
    return out;
}

// A triangle turned to face up.
void upTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (n.y < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t vertex(MeshData& m, const vec3& p, const vec3& n, float u, const vec4& color) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(vec2(u, 0.0f));
    m.colors.push_back(color);
    return uint32_t(m.positions.size() - 1);
}
}  // namespace

JunctionArm junctionArm(const vec3& end, const vec3& direction, float width, float shoulderWidth,
                        float shoulderDrop) {
    JunctionArm a;
    a.end = end;
    a.direction = level(direction);
    a.width = width;
    a.shoulderWidth = std::max(shoulderWidth, 0.0f);
    const vec3 l = leftOf(a.direction);
    const float hw = width * 0.5f;
    a.left = end + l * hw;
    a.right = end - l * hw;
    const vec3 drop(0, a.shoulderWidth > 0 ? -shoulderDrop : 0.0f, 0);
    a.outerLeft = end + l * (hw + a.shoulderWidth) + drop;
    a.outerRight = end - l * (hw + a.shoulderWidth) + drop;
    return a;
}

JunctionPlan planJunction(const std::vector<NodeRoad>& roads, float kerbRadius, float shoulderDrop) {
    JunctionPlan plan;
    const size_t n = roads.size();
    plan.setbacks.assign(n, 0.0f);
    float widest = 0;
    std::vector<vec3> first(n);
    for (size_t i = 0; i < n; ++i) {
        widest = std::max(widest, roads[i].shoulderWidth);
        vec3 at;
        pointOn(roads[i].line, 0.0f, at, first[i]);
    }
    // The kerb's shoulder runs inside the curve: keep it a curve.
    const float radius = std::max(kerbRadius, widest + 1.0f);
    const std::vector<size_t> order = roundOrder(first);
    auto armAt = [&](size_t i) {
        vec3 at, dir;
        pointOn(roads[i].line, plan.setbacks[i], at, dir);
        return junctionArm(at, dir, roads[i].width, roads[i].shoulderWidth, shoulderDrop);
    };
    // Ends move out until every pair of neighbours is content; a road that
    // bends near the node turns its end, so look again.
    for (int pass = 0; pass < 12 && n >= 2; ++pass) {
        std::vector<JunctionArm> arms(n);
        for (size_t i = 0; i < n; ++i) arms[i] = armAt(i);
        std::vector<float> more(n, 0.0f);
        for (size_t k = 0; k < n; ++k) {
            const size_t ia = order[k], ib = order[(k + 1) % n];
            if (ia == ib) continue;
            const JunctionArm &a = arms[ia], &b = arms[ib];
            const float gap = turn(first[ia], first[ib]);
            if (gap >= kPi - 0.02f) continue;  // they part: nothing to keep apart
            float s = 0, t = 0;
            // Distances beyond each end (negative: behind it) where the facing edges cross.
            if (meet(a.left, a.direction, b.right, b.direction, s, t)) {
                const float tangent = radius / std::tan(0.5f * gap);
                more[ia] = std::max(more[ia], s + tangent);
                more[ib] = std::max(more[ib], t + tangent);
            }
            if (meet(a.outerLeft, a.direction, b.outerRight, b.direction, s, t)) {
                more[ia] = std::max(more[ia], s + kShoulderGap);
                more[ib] = std::max(more[ib], t + kShoulderGap);
            }
        }
        bool moved = false;
        for (size_t i = 0; i < n; ++i)
            if (more[i] > 1e-3f) {
                plan.setbacks[i] += more[i];
                moved = true;
            }
        if (!moved) break;
    }
    for (size_t i = 0; i < n; ++i) plan.arms.push_back(armAt(i));
    return plan;
}

std::vector<vec3> lineFrom(const std::vector<vec3>& line, float distance) {
    std::vector<vec3> out;
    if (line.empty()) return out;
    float left = std::max(distance, 0.0f);
    size_t i = 0;
    for (; i + 1 < line.size(); ++i) {
        const float len = glm::length(line[i + 1] - line[i]);
        if (left < len) break;
        left -= len;
    }
    if (i + 1 >= line.size()) return {line.back()};
    const float len = glm::length(line[i + 1] - line[i]);
    out.push_back(line[i] + (line[i + 1] - line[i]) * (len > 0 ? left / len : 0.0f));
    for (size_t j = i + 1; j < line.size(); ++j)
        if (glm::length(line[j] - out.back()) > 0.01f) out.push_back(line[j]);
    return out;
}

JunctionPatch junctionPatch(const std::vector<JunctionArm>& arms, const vec4& color, const vec4& shoulderColor) {
    JunctionPatch p;
    if (arms.size() < 2) return p;
    std::vector<vec3> dirs;
    for (const JunctionArm& a : arms) dirs.push_back(a.direction);
    const std::vector<size_t> order = roundOrder(dirs);
    const vec3 up(0, 1, 0);
    MeshData& m = p.mesh;
    for (size_t k = 0; k < order.size(); ++k) {
        const JunctionArm& a = arms[order[k]];
        const JunctionArm& b = arms[order[(k + 1) % order.size()]];
        const bool curved = turn(a.direction, b.direction) < kPi - 0.02f || order.size() == 2;
        const std::vector<vec3> edge = kerb(a.left, a.direction, b.right, b.direction, curved);
        // The arm's end, then the kerb up to the next arm's end.
        p.outline.push_back(a.right);
        p.outline.insert(p.outline.end(), edge.begin(), edge.end() - 1);
        if (a.shoulderWidth <= 0 && b.shoulderWidth <= 0) continue;
        // Shoulders round the kerb, from foot to foot of the ribbons' own.
        std::vector<vec3> feet = kerb(a.outerLeft, a.direction, b.outerRight, b.direction, curved);
        if (feet.size() != edge.size()) {
            feet.clear();
            for (size_t i = 0; i < edge.size(); ++i) {
                const float u = edge.size() > 1 ? float(i) / float(edge.size() - 1) : 0.0f;
                feet.push_back(glm::mix(a.outerLeft, b.outerRight, u));
            }
        }
        for (size_t i = 0; i + 1 < edge.size(); ++i) {
            const vec3 out = feet[i] + feet[i + 1] - edge[i] - edge[i + 1];
            const float drop = edge[i].y - feet[i].y;
            const float w = glm::length(vec3(out.x, 0, out.z)) * 0.5f;
            const vec3 n = w > 1e-4f ? glm::normalize(up * w + level(out) * drop) : up;
            const uint32_t e0 = vertex(m, edge[i], n, -1.0f, shoulderColor);
            const uint32_t e1 = vertex(m, edge[i + 1], n, -1.0f, shoulderColor);
            const uint32_t f0 = vertex(m, feet[i], n, -1.0f, shoulderColor);
            const uint32_t f1 = vertex(m, feet[i + 1], n, -1.0f, shoulderColor);
            upTriangle(m, e0, e1, f0);
            upTriangle(m, e1, f1, f0);
        }
    }
    // The asphalt: the outline cut into ears, so any shape the arms make
    // (one arm far out, another at the node) is covered once.
    const std::vector<vec3>& o = p.outline;
    const uint32_t base = uint32_t(m.positions.size());
    for (const vec3& q : o) vertex(m, q, up, 0.5f, color);
    std::vector<uint32_t> left(o.size());
    std::iota(left.begin(), left.end(), 0u);
    float area = 0;
    for (size_t i = 0; i < o.size(); ++i) area += cross2(o[i], o[(i + 1) % o.size()]);
    if (area < 0) std::reverse(left.begin(), left.end());
    auto inside = [&](const vec3& q, const vec3& a, const vec3& b, const vec3& c) {
        return cross2(b - a, q - a) > 1e-6f && cross2(c - b, q - b) > 1e-6f && cross2(a - c, q - c) > 1e-6f;
    };
    while (left.size() >= 3) {
        const size_t n = left.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const vec3 &a = o[left[(i + n - 1) % n]], &b = o[left[i]], &c = o[left[(i + 1) % n]];
            if (cross2(b - a, c - b) <= 1e-6f) continue;  // a dent or a straight run: not an ear
            bool clear = true;
            for (size_t k = 0; k < n && clear; ++k)
                if (k != i && k != (i + n - 1) % n && k != (i + 1) % n && inside(o[left[k]], a, b, c)) clear = false;
            if (clear) ear = i;
        }
        if (ear == n) {
            // Only straight runs left: drop a point on one.
            for (size_t i = 0; i < n && ear == n; ++i) {
                const vec3 &a = o[left[(i + n - 1) % n]], &b = o[left[i]], &c = o[left[(i + 1) % n]];
                if (std::abs(cross2(b - a, c - b)) <= 1e-6f) ear = i;
            }
            if (ear == n) break;
            left.erase(left.begin() + long(ear));
            continue;
        }
        upTriangle(m, base + left[(ear + n - 1) % n], base + left[ear], base + left[(ear + 1) % n]);
        left.erase(left.begin() + long(ear));
    }
    return p;
}

}  // namespace ch
