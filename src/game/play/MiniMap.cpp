#include "game/play/MiniMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Engine.h"
#include "core/Registry.h"
#include "core/Scene.h"
#include "core/render/Road.h"
#include "core/ui/UIRect.h"
#include "core/ui/UIStrokes.h"
#include "core/vehicle/Route.h"
#include "core/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<MiniMap> reg("MiniMap", [](auto& c) {
    c.field("Levels", &MiniMap::Levels)
        .field("Lines", &MiniMap::Lines)
        .field("Truck", &MiniMap::Truck)
        .field("Finish", &MiniMap::Finish)
        .field("North", &MiniMap::North)
        .color("roadColor", &MiniMap::roadColor)
        .color("routeColor", &MiniMap::routeColor)
        .color("drivenColor", &MiniMap::drivenColor)
        .field("roadWidth", &MiniMap::roadWidth)
        .field("routeWidth", &MiniMap::routeWidth)
        .field("viewAhead", &MiniMap::viewAhead)
        .field("truckBelow", &MiniMap::truckBelow)
        .field("margin", &MiniMap::margin);
});

// Half a metre off is a quarter of a pixel on the map: roads smoothed every
// few metres keep only the points a bend needs.
constexpr float kThinning = 0.5f;
// Farther than this from where it was, the truck was put somewhere else
// (a restart): look for it along the whole route.
constexpr float kLostTruck = 30.0f;
// Reference pixels between the north mark and the finish flag.
constexpr float kMarkersApart = 30.0f;

Route* firstRoute(Object& o) {
    if (Route* r = o.get<Route>(); r && r->enabled()) return r;
    for (const auto& c : o.children())
        if (Route* r = firstRoute(*c)) return r;
    return nullptr;
}

vec2 flat(const vec3& p) { return {p.x, p.z}; }

void showMarker(UIRect* r, bool on) {
    if (r && r->object().activeSelf() != on) r->object().setActive(on);
}

void place(UIRect& r, vec2 at) {
    r.anchorMin = r.anchorMax = vec2(0.5f);
    r.position = at;
}

// Douglas-Peucker: the points of `in` that keep the line within `tolerance`.
void thin(const std::vector<vec2>& in, size_t a, size_t b, float tolerance, std::vector<vec2>& out) {
    float worst = 0;
    size_t at = a;
    const vec2 d = in[b] - in[a];
    const float len = glm::length(d);
    for (size_t i = a + 1; i < b; ++i) {
        const vec2 v = in[i] - in[a];
        const float off = len > 0 ? std::abs(v.x * d.y - v.y * d.x) / len : glm::length(v);
        if (off > worst) worst = off, at = i;
    }
    if (worst > tolerance) {
        thin(in, a, at, tolerance, out);
        thin(in, at, b, tolerance, out);
    } else {
        out.push_back(in[b]);
    }
}

std::vector<vec2> thinned(const std::vector<vec3>& line) {
    std::vector<vec2> in, out;
    in.reserve(line.size());
    for (const vec3& p : line) in.push_back(flat(p));
    if (in.size() < 3) return in;
    out.push_back(in.front());
    thin(in, 0, in.size() - 1, kThinning, out);
    return out;
}

// The point of segment [a, b] nearest p, and its squared distance.
vec2 nearestOn(vec2 a, vec2 b, vec2 p, float& dist2) {
    const vec2 d = b - a;
    const float l2 = glm::dot(d, d);
    const float t = l2 > 0 ? std::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f) : 0.0f;
    const vec2 q = a + d * t;
    dist2 = glm::dot(p - q, p - q);
    return q;
}
}  // namespace

vec2 MiniMap::toMap(const vec3& world) const {
    // Heading-up: the truck's right is the map's right, its ahead the map's up.
    const vec2 d = flat(world) - truck_;
    const vec2 right(ahead_.y, -ahead_.x);
    return vec2(glm::dot(d, right), -glm::dot(d, ahead_)) * scale_ + vec2(0.0f, truckBelow);
}

Object* MiniMap::activeLevel() const {
    if (Object* levels = Levels.get())
        for (const auto& c : levels->children())
            if (c->activeInHierarchy()) return c.get();
    return nullptr;
}

Route* MiniMap::routeOf(Object& level) {
    if (Object* named = level.find("Route"))
        if (Route* r = named->get<Route>()) return r;
    return firstRoute(level);
}

void MiniMap::rebuild(Route* route, Object* level) {
    built_ = true;
    route_ = route;
    level_ = level;
    roads_.clear();
    path_.clear();
    hasFinish_ = false;
    seg_ = 0;
    if (!route) return;
    // The roads switched on now: a level's reveal is when that changes.
    for (Component* c : Engine::current().scene().componentsInOrder()) {
        const auto* road = dynamic_cast<const Road*>(c);
        if (!road || !road->isActiveAndEnabled() || road->points.size() < 2) continue;
        std::vector<vec3> line = road->worldCentreLine();
        if (road->loop && !line.empty()) line.push_back(line.front());
        roads_.push_back(Line{thinned(line), road->width});
    }
    std::vector<vec3> pts = route->worldPoints();
    if (route->loop && !pts.empty()) pts.push_back(pts.front());
    path_ = thinned(pts);
    const Object* finishObject = level ? level->find("Finish") : nullptr;
    hasFinish_ = finishObject || (!route->loop && !pts.empty());
    if (hasFinish_) finish_ = finishObject ? flat(finishObject->position()) : flat(pts.back());
    at_ = path_.empty() ? vec2(0.0f) : path_.front();
    seg_ = 0;
    follow(truck_);
}

void MiniMap::follow(vec2 truck) {
    if (path_.size() < 2) return;
    // Near where it was first, so a route that passes a place twice keeps
    // the truck on the pass it is driving; the whole route when that fails.
    auto search = [&](size_t from, size_t to) {
        float best = std::numeric_limits<float>::max();
        for (size_t i = from; i < to; ++i) {
            float d2 = 0;
            const vec2 q = nearestOn(path_[i], path_[i + 1], truck, d2);
            if (d2 < best) best = d2, seg_ = i, at_ = q;
        }
        return best;
    };
    const size_t last = path_.size() - 1;
    const size_t from = seg_ > 2 ? seg_ - 2 : 0, to = std::min(last, seg_ + 12);
    if (search(from, to) > kLostTruck * kLostTruck) search(0, last);
}

void MiniMap::emit(const std::vector<vec2>& points, size_t from, size_t to, float width, const vec4& color) {
    // Only the runs of segments that reach into the map, each one stroke.
    const vec2 reach = half_ + vec2(width);
    auto inside = [&](vec2 a, vec2 b) {
        const vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return hi.x >= -reach.x && hi.y >= -reach.y && lo.x <= reach.x && lo.y <= reach.y;
    };
    std::vector<UIStroke>& strokes = Lines->strokes;
    UIStroke* open = nullptr;
    scratch_.clear();
    for (size_t i = from; i <= to && i < points.size(); ++i)
        scratch_.push_back(toMap(vec3(points[i].x, 0.0f, points[i].y)));
    for (size_t i = 1; i < scratch_.size(); ++i) {
        if (!inside(scratch_[i - 1], scratch_[i])) {
            open = nullptr;
            continue;
        }
        if (!open) {
            if (strokes.size() <= used_) strokes.resize(used_ + 1);
            open = &strokes[used_++];
            open->points.clear();
            open->points.push_back(scratch_[i - 1]);
            open->width = width;
            open->color = color;
        }
        open->points.push_back(scratch_[i]);
    }
}

void MiniMap::draw() {
    used_ = 0;
    if (route_.get()) {
        for (const Line& road : roads_)
            emit(road.points, 0, road.points.size() - 1, std::max(roadWidth, road.width * scale_), roadColor);
        if (path_.size() >= 2) {
            // Split where the truck is: behind it dim, ahead bright and on top.
            const vec2 keep = path_[seg_ + 1];
            path_[seg_ + 1] = at_;
            emit(path_, 0, seg_ + 1, routeWidth, drivenColor);
            path_[seg_ + 1] = keep;
            const vec2 keepStart = path_[seg_];
            path_[seg_] = at_;
            emit(path_, seg_, path_.size() - 1, routeWidth, routeColor);
            path_[seg_] = keepStart;
        }
    }
    Lines->strokes.resize(used_);
}

// The route, the truck and the flag as the map comes on, so the first
// picture with the HUD already shows them.
void MiniMap::onEnable() { update(); }

void MiniMap::update() {
    // The level on under `Levels` changes only at a reveal, so the route is
    // looked for again only then; without levels, only while there is none.
    Object* level = activeLevel();
    Route* route = route_.get();
    if (Levels.get()) {
        if (!level) route = nullptr;
        else if (level != level_.get() || !route) route = routeOf(*level);
    } else if (!route || !route->isActiveAndEnabled()) {
        const VehicleController* v = VehicleController::current();
        route = Route::nearest(v ? v->object().position() : position());
    }

    const UIRect* box = object().get<UIRect>();
    half_ = (box ? box->size : vec2(200.0f)) * 0.5f;
    scale_ = (half_.y + truckBelow) / std::max(viewAhead, 1.0f);
    const VehicleController* v = VehicleController::current();
    if (v) {
        const Object& truck = v->object();
        truck_ = flat(truck.position());
        // A truck on its nose or tail has no heading to show: keep the last.
        const vec2 f = flat(truck.forward());
        if (glm::length(f) > 1e-3f) ahead_ = glm::normalize(f);
    }
    if (!built_ || route != route_.get() || level != level_.get()) rebuild(route, level);
    else follow(truck_);

    const bool shown = v && route_.get();
    if (Lines.get()) draw();
    showMarker(Truck.get(), shown);
    showMarker(Finish.get(), shown && hasFinish_);
    showMarker(North.get(), shown);
    if (!shown) return;
    if (UIRect* marker = Truck.get()) {
        place(*marker, vec2(0.0f, truckBelow));
        marker->rotation = 0;
    }
    // Markers beyond the map sit on its edge, in their direction from the
    // truck, their whole rect inside it.
    auto onEdge = [&](const UIRect* r, vec2 p, vec2 from) {
        const vec2 size = r ? r->size : vec2(0.0f), pivot = r ? r->pivot : vec2(0.5f);
        const vec2 lo = -half_ + vec2(margin) + pivot * size, hi = half_ - vec2(margin) - (vec2(1.0f) - pivot) * size;
        const vec2 d = p - from;
        float t = 1;
        for (int k = 0; k < 2; ++k)
            if (std::abs(d[k]) > 0) t = std::min(t, ((d[k] > 0 ? hi[k] : lo[k]) - from[k]) / d[k]);
        return glm::clamp(from + d * std::max(t, 0.0f), lo, hi);
    };
    UIRect* flagRect = Finish.get();
    const vec2 flag = onEdge(flagRect, toMap(vec3(finish_.x, 0.0f, finish_.y)), vec2(0.0f, truckBelow));
    if (flagRect) place(*flagRect, flag);
    if (UIRect* n = North.get()) {
        // On the rim the way north lies; a flag on the rim there too pushes
        // it a little aside, so neither hides the other.
        const vec2 up = glm::normalize(toMap(vec3(truck_.x, 0.0f, truck_.y + 1.0f)) - vec2(0.0f, truckBelow));
        const float far = glm::length(half_) * 2.0f;
        vec2 at = onEdge(n, up * far, vec2(0.0f));
        for (float turn : {0.4f, -0.4f, 0.8f, -0.8f}) {
            if (!hasFinish_ || glm::length(at - flag) >= kMarkersApart) break;
            const float c = std::cos(turn), s = std::sin(turn);
            at = onEdge(n, vec2(up.x * c - up.y * s, up.x * s + up.y * c) * far, vec2(0.0f));
        }
        place(*n, at);
    }
}

}  // namespace ch
