#pragma once
// An asphalt patch where road ends meet: it joins the ends of the listed
// roads (the end of each nearer this object) with kerb curves between
// neighbours, shoulders round the kerbs, and no paint. The roads end where
// it begins (see planJunction), so no two surfaces overlap and none leaves
// a gap; the terrain is levelled under it and wheels roll on it as on roads.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/mesh/MeshData.h"
#include "core/render/RoadNetwork.h"

namespace ch {

class RoadJunction : public Component {
public:
    std::vector<Ref<Object>> roads;  // objects with a Road, one per arm
    vec4 color{0.24f, 0.24f, 0.26f, 1.0f};
    vec4 shoulderColor{0.56f, 0.5f, 0.41f, 1.0f};

    // The arms as met, the patch and its asphalt outline, object space.
    const std::vector<JunctionArm>& arms() const;
    const MeshData& mesh() const;
    MeshData worldMesh() const;
    const std::vector<vec3>& outline() const;
    std::vector<vec3> worldOutline() const;
    // Goes up whenever the patch is rebuilt (its roads or fields changed).
    uint64_t revision() const;

private:
    void ensureBuilt() const;
    std::vector<uint64_t> stamps() const;
    mutable std::vector<uint64_t> builtStamps_;
    mutable vec4 builtColor_{-1}, builtShoulder_{-1};
    mutable bool haveBuilt_ = false;
    mutable std::vector<JunctionArm> arms_;
    mutable JunctionPatch patch_;
    mutable uint64_t revision_ = 0;
    mutable long checkedFrame_ = -1;
};

}  // namespace ch
