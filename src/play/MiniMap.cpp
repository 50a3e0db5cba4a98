#include "play/MiniMap.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Registry.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/vehicle/Route.h"
#include "platform/vehicle/VehicleController.h"

namespace ch {

namespace {
const Registration<MiniMap> reg("MiniMap", [](auto& c) {
    c.field("Levels", &MiniMap::Levels)
        .field("Dots", &MiniMap::Dots)
        .field("Truck", &MiniMap::Truck)
        .field("Finish", &MiniMap::Finish)
        .field("dotSize", &MiniMap::dotSize)
        .field("dotSpacing", &MiniMap::dotSpacing)
        .field("margin", &MiniMap::margin)
        .color("dotColor", &MiniMap::dotColor);
});

constexpr size_t kMaxDots = 160;

Route* firstRoute(Object& o) {
    if (Route* r = o.get<Route>(); r && r->enabled()) return r;
    for (const auto& c : o.children())
        if (Route* r = firstRoute(*c)) return r;
    return nullptr;
}

void place(UIRect& r, vec2 at) {
    r.anchorMin = r.anchorMax = vec2(0.5f);
    r.position = at;
}

void showMarker(UIRect* r, bool on) {
    if (r && r->object().activeSelf() != on) r->object().setActive(on);
}
}  // namespace

vec2 MiniMap::toMap(const vec3& world) const {
    const vec2 p = (vec2(world.x, world.z) - center_) * scale_;
    // North up: world +z is up the screen.
    return glm::clamp(vec2(p.x, -p.y), -half_, half_);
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
    Object& dots = *Dots;
    for (const auto& c : dots.children()) c->destroy();
    if (!route) {
        showMarker(Finish.get(), false);
        return;
    }
    std::vector<vec3> pts = route->worldPoints();
    if (route->loop && !pts.empty()) pts.push_back(pts.front());
    Object* finishObject = level ? level->find("Finish") : nullptr;
    const bool hasFinish = finishObject || (!route->loop && !pts.empty());
    const vec3 finish = finishObject ? finishObject->position() : pts.empty() ? vec3(0.0f) : pts.back();

    // Fit the route (and the finish) inside the map, the same scale both ways.
    vec2 lo(1e30f), hi(-1e30f);
    for (const vec3& p : pts) lo = glm::min(lo, vec2(p.x, p.z)), hi = glm::max(hi, vec2(p.x, p.z));
    if (hasFinish) lo = glm::min(lo, vec2(finish.x, finish.z)), hi = glm::max(hi, vec2(finish.x, finish.z));
    const UIRect* box = object().get<UIRect>();
    half_ = glm::max((box ? box->size : vec2(200.0f)) * 0.5f - vec2(margin), vec2(1.0f));
    const vec2 extent = glm::max(hi - lo, vec2(1.0f));
    scale_ = std::min(2 * half_.x / extent.x, 2 * half_.y / extent.y);
    center_ = (lo + hi) * 0.5f;

    // Evenly spaced dots along the line, however unevenly its points lie.
    float length = 0;
    for (size_t i = 1; i < pts.size(); ++i) length += glm::length(pts[i] - pts[i - 1]);
    const float step = std::max(dotSpacing / scale_, length / float(kMaxDots));
    float next = 0, walked = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const float seg = glm::length(pts[i] - pts[i - 1]);
        while (seg > 0 && next <= walked + seg) {
            const vec3 p = glm::mix(pts[i - 1], pts[i], (next - walked) / seg);
            Object* d = dots.createChild("Dot");
            UIRect* r = d->add<UIRect>();
            place(*r, toMap(p));
            r->size = vec2(dotSize);
            UIImage* img = d->add<UIImage>();
            img->color = dotColor;
            img->cornerRadius = dotSize * 0.5f;
            img->raycastTarget = false;
            next += step;
        }
        walked += seg;
    }
    if (UIRect* f = Finish.get()) {
        showMarker(f, hasFinish);
        place(*f, toMap(finish));
    }
}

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
    if (!built_ || route != route_.get() || level != level_.get()) rebuild(route, level);

    UIRect* marker = Truck.get();
    if (!marker) return;
    const VehicleController* v = VehicleController::current();
    showMarker(marker, v && route);
    if (!v || !route) return;
    const Object& truck = v->object();
    place(*marker, toMap(truck.position()));
    const vec3 f = truck.forward();
    marker->rotation = glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace ch
