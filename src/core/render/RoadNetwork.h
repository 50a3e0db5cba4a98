#pragma once
// Where roads meet: how far back from a node each ribbon must end so the
// ribbons neither overlap nor leave a gap, and the asphalt patch that fills
// the space between their ends with kerb curves from edge to edge.
#include <vector>

#include "core/Math.h"
#include "core/mesh/MeshData.h"

namespace ch {

// One road end at a junction. `direction` is level and points from the
// junction out along the road. Left and right are as seen looking along it;
// the outer corners are the shoulders' feet (the corners themselves when
// the road has none).
struct JunctionArm {
    vec3 end{0};
    vec3 direction{1, 0, 0};
    float width = 8.0f;
    float shoulderWidth = 0.0f;
    vec3 left{0}, right{0};
    vec3 outerLeft{0}, outerRight{0};
};

// An arm from its end's centre, as a level ribbon's end lies.
JunctionArm junctionArm(const vec3& end, const vec3& direction, float width, float shoulderWidth,
                        float shoulderDrop);

// A road leaving a node: its centre line from the node outward (line[0] at
// the node), its width and shoulder width.
struct NodeRoad {
    std::vector<vec3> line;
    float width = 8.0f;
    float shoulderWidth = 0.0f;
};

struct JunctionPlan {
    std::vector<float> setbacks;    // per road, in the order given: metres along its line from the node
    std::vector<JunctionArm> arms;  // per road: its end at the setback
};

// Setbacks so that neighbouring ribbons (with their shoulders) stay apart
// and a kerb of `kerbRadius` fits between neighbouring edges. Any number of
// roads; angles between neighbours down to about 30 degrees.
JunctionPlan planJunction(const std::vector<NodeRoad>& roads, float kerbRadius = 6.0f, float shoulderDrop = 0.45f);

// The line from `distance` along it onward (its first point there), for
// the ribbon that starts at a setback.
std::vector<vec3> lineFrom(const std::vector<vec3>& line, float distance);

// The patch: asphalt filling the arms' end corners with kerb curves between
// neighbours, and shoulders round the kerbs. Colours
// baked in like a ribbon's; asphalt u = 0.5, shoulders u = -1.
struct JunctionPatch {
    MeshData mesh;
    std::vector<vec3> outline;  // the asphalt's edge, going round by increasing atan2(z, x)
};
JunctionPatch junctionPatch(const std::vector<JunctionArm>& arms, const vec4& color, const vec4& shoulderColor);

}  // namespace ch
