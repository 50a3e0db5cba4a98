#pragma once
// A path for traffic: its waypoints in driving order. Each node's world
// position is read when asked for, so a node may itself move.
#include "game/Layer.h"

#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace ch {

class TrafficPaths : public Component {
public:
    std::vector<Ref<Object>> nodes;

    // World position of node `id`. An index outside the list or an empty
    // node is a missing reference: the caller's step ends there.
    vec3 GetNodepos(int id) const;
};

}  // namespace ch
