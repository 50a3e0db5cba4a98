#pragma once
// The HUD's map of the level: the route from start to finish as a line of
// dots, the finish as a flag, and the driven truck as an arrow turned to its
// heading, north up, the whole route fitted inside the map's rect.
//
// The route is the `Route` of the level world switched on under `Levels` (its
// child "Route", else the first Route inside it) and the finish that world's
// child "Finish"; with no level on there, the switched-on route nearest the
// truck, whose last point is the finish unless it loops. The dots are made
// once per route; each frame only the truck's arrow moves.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ch {

class Route;
class UIRect;

class MiniMap : public Component {
public:
    Ref<Object> Levels;   // the level worlds (optional)
    Ref<Object> Dots;     // where the route's dots go; drawn under the markers
    Ref<UIRect> Truck;    // the truck's marker
    Ref<UIRect> Finish;   // the finish marker
    vec4 dotColor{1.0f, 0.85f, 0.3f, 1.0f};
    float dotSize = 7;     // reference pixels
    float dotSpacing = 11; // reference pixels between dots along the route
    float margin = 14;     // reference pixels kept clear inside the map's edge

    void update() override;

    // For tests: the route shown now (nullptr when none) and where a world
    // point lands on the map, in reference pixels from its centre, y down.
    const Route* shownRoute() const { return route_.get(); }
    vec2 toMap(const vec3& world) const;

private:
    Object* activeLevel() const;
    static Route* routeOf(Object& level);
    void rebuild(Route* route, Object* level);

    bool built_ = false;
    Ref<Route> route_;
    Ref<Object> level_;
    vec2 center_{0.0f};  // world x, z at the map's centre
    float scale_ = 1;    // reference pixels per metre
    vec2 half_{0.0f};    // half the map's size less the margin
};

}  // namespace ch
