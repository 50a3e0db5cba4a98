#pragma once
// The HUD's map of the level: every road of the scene, the route over them
// (what is left bright, what is driven dim), the finish flag, and the driven
// truck as an arrow below the map's middle.
//
// Heading-up: the map turns about the truck so that ahead is always up. At a
// junction the route then leaves to the left or the right of the map as the
// driver must turn, which a glance reads at once; north up would ask the
// driver to turn the picture in the head first. The "N" rides the rim to say
// where north went. The truck sits low in the map so most of what shows is
// the road ahead: `viewAhead` metres from the arrow to the top edge.
//
// The route is the `Route` of the level world switched on under `Levels` (its
// child "Route", else the first Route inside it) and the finish that world's
// child "Finish"; with no level on there, the switched-on route nearest the
// truck, whose last point is the finish unless it loops. The roads and the
// route are gathered (and thinned to what the map can show) once per route;
// each frame only turns them about the truck and keeps what falls in the map.
#include "game/Layer.h"

#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class Route;
class UIRect;
class UIStrokes;

class MiniMap : public Component {
public:
    Ref<Object> Levels;      // the level worlds (optional)
    Ref<UIStrokes> Lines;    // where the roads and the route are drawn; under the markers
    Ref<UIRect> Truck;       // the truck's marker, drawn pointing up
    Ref<UIRect> Finish;      // the finish marker, held inside the map when the finish is beyond it
    Ref<UIRect> North;       // the north mark, on the rim (optional)
    vec4 roadColor{0.42f, 0.49f, 0.56f, 1.0f};
    vec4 routeColor{0.5f, 0.89f, 0.85f, 1.0f};
    vec4 drivenColor{0.22f, 0.36f, 0.4f, 1.0f};
    float roadWidth = 6;     // reference pixels at least, wider where the road is
    float routeWidth = 8;    // reference pixels
    float viewAhead = 320;   // metres from the truck to the map's top edge
    float truckBelow = 50;   // reference pixels from the map's middle down to the truck
    float margin = 6;        // reference pixels kept clear inside the map's edge for the markers

    void onEnable() override;
    void update() override;

    // For tests: the route shown now (nullptr when none) and where a world
    // point lands on the map as it is turned now, in reference pixels from
    // its centre, y down (beyond the map's edge too).
    const Route* shownRoute() const { return route_.get(); }
    vec2 toMap(const vec3& world) const;

private:
    struct Line {
        std::vector<vec2> points;  // world x, z
        float width = 0;           // metres
    };
    Object* activeLevel() const;
    static Route* routeOf(Object& level);
    void rebuild(Route* route, Object* level);
    void follow(vec2 truck);
    void draw();
    void emit(const std::vector<vec2>& points, size_t from, size_t to, float width, const vec4& color);

    bool built_ = false;
    Ref<Route> route_;
    Ref<Object> level_;
    std::vector<Line> roads_;
    std::vector<vec2> path_;      // the route, world x, z, thinned
    bool hasFinish_ = false;
    vec2 finish_{0.0f};
    // Where the truck is along the path: on the segment from path_[seg_], at `at_`.
    size_t seg_ = 0;
    vec2 at_{0.0f};
    vec2 truck_{0.0f};            // world x, z
    vec2 ahead_{0.0f, 1.0f};      // the truck's heading, world x, z, unit
    float scale_ = 1;             // reference pixels per metre
    vec2 half_{100.0f};           // half the map's size
    size_t used_ = 0;             // strokes written this frame
    std::vector<vec2> scratch_;
};

}  // namespace ch
