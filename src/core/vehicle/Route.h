#pragma once
// A drivable line through a level, for the autopilot and the attract demo:
// points in the object's space, in driving order.
#include <vector>

#include "core/Component.h"

namespace ch {

class Route : public Component {
public:
    std::vector<vec3> points;
    bool loop = false;           // the last point leads back to the first
    float cruiseSpeed = 60.0f;   // km/h on the straights

    std::vector<vec3> worldPoints() const;
    // Of the routes switched on in the running scene, the one passing
    // closest to `p`; nullptr if there is none.
    static Route* nearest(const vec3& p);
};

}  // namespace ch
